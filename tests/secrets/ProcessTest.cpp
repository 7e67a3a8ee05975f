#include <secrecy/Process.h>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qelo::secrecy {
namespace {

// What the list of processes shows of an argument.
std::string shown(std::string argument) {
    char* pointer = argument.data();
    const std::string before = argument;
    EXPECT_EQ(hideSecrets(1, &pointer), std::vector<std::string>{before});
    return argument;
}

TEST(HiddenSecrets, Are_the_values_of_passwords) {
    EXPECT_EQ(shown("UserPassword=sesame"), "UserPassword=xxxxxx");
    EXPECT_EQ(shown("UserPassword:string=se=ame"), "UserPassword:string=xxxxxx");
    EXPECT_EQ(shown("userpassword=sesame"), "userpassword=xxxxxx");
    EXPECT_EQ(shown("UserPassword="), "UserPassword=");
}

TEST(HiddenSecrets, Are_the_passwords_in_urls) {
    EXPECT_EQ(shown("http://root:sesame@localhost:5988"), "http://root:xxxxxx@localhost:5988");
    EXPECT_EQ(shown("--url=https://root:s:s@me@[::1]"), "--url=https://root:xxxxxx@[::1]");
    EXPECT_EQ(shown("http://root:se/ame@localhost"), "http://root:xxxxxx@localhost");
}

// As a child, for it cannot be taken back.
TEST(HiddenSecrets, Memory_is_kept_from_everybody_but_the_superuser) {
    const pid_t child = fork();
    if (child == 0) {
        const bool open = prctl(PR_GET_DUMPABLE) == 1;
        keepMemoryPrivate();
        rlimit core = {1, 1};
        getrlimit(RLIMIT_CORE, &core);
        const bool kept = prctl(PR_GET_DUMPABLE) == 0 && core.rlim_cur == 0 && core.rlim_max == 0;
        _exit(open && kept ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
}

TEST(HiddenSecrets, Everything_else_stays) {
    for (const char* argument :
         {"", "accounts", "Name=alice", "UserPasswords=sesame", "PasswordExpiration=2030",
          "http://localhost:5988", "http://root@localhost:5988", "root:sesame@localhost",
          "ZANTH_Account.Name=\"a:b@c\"", "://", "@://"}) {
        EXPECT_EQ(shown(argument), argument);
    }
}

} // namespace
} // namespace qelo::secrecy
