#include "Process.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <strings.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace qelo::secrecy {
namespace {

constexpr std::string_view kPasswordArgument = "UserPassword";

struct Part {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The value in `UserPassword=value` and `UserPassword:string=value`, in any case of letters.
Part valueOfPassword(std::string_view argument) {
    const std::size_t sign = argument.find('=');
    const std::string_view name = argument.substr(0, std::min(argument.find(':'), sign));
    const bool meant =
        sign != std::string_view::npos && name.size() == kPasswordArgument.size() &&
        strncasecmp(name.data(), kPasswordArgument.data(), kPasswordArgument.size()) == 0;
    return meant ? Part{sign + 1, argument.size()} : Part{};
}

// The password in `http://user:password@host`, also behind `--url=`. A password with a slash in
// it, which it should not have there, goes up to the last @ as well.
Part passwordOfUrl(std::string_view argument) {
    constexpr std::string_view mark = "://";
    const std::size_t scheme = argument.find(mark);
    if (scheme == std::string_view::npos) {
        return {};
    }
    const std::size_t colon = argument.find(':', scheme + mark.size());
    const std::size_t at = argument.rfind('@');
    return at != std::string_view::npos && colon < at ? Part{colon + 1, at} : Part{};
}

void hide(char* argument) {
    const std::string_view text = argument;
    for (const Part& part : {valueOfPassword(text), passwordOfUrl(text)}) {
        std::fill(argument + part.begin, argument + part.end, 'x');
    }
}

} // namespace

void keepMemoryPrivate() {
    const rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    // A program that takes core images does not ask for that limit.
    prctl(PR_SET_DUMPABLE, 0);
}

std::vector<std::string> hideSecrets(int count, char** arguments) {
    std::vector<std::string> texts(arguments, arguments + count);
    std::for_each(arguments, arguments + count, hide);
    return texts;
}

} // namespace qelo::secrecy
