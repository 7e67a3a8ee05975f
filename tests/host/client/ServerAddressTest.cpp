#include <client/ServerAddress.h>

#include <gtest/gtest.h>

namespace qelo::client {
namespace {

ServerAddress parsed(const std::string& text) {
    std::string error;
    const auto address = parseServerUrl(text, error);
    EXPECT_TRUE(address.has_value()) << text << ": " << error;
    return address.value_or(ServerAddress());
}

TEST(ServerAddress, Ports_have_their_defaults) {
    EXPECT_EQ(parsed("http://host").text(), "http://host:5988");
    EXPECT_EQ(parsed("https://host/").text(), "https://host:5989");
    EXPECT_EQ(parsed("HTTP://host:80").text(), "http://host:80");
    EXPECT_EQ(parsed("https://host:443").text(), "https://host:443");
    EXPECT_EQ(parsed("http://[::1]:1").text(), "http://[::1]:1");
    EXPECT_EQ(parsed("http://h%6Fst_1.example").text(), "http://host_1.example:5988");
    EXPECT_FALSE(parsed("http://host").tls);
    EXPECT_TRUE(parsed("https://host").tls);
}

TEST(ServerAddress, Link_local_addresses_keep_their_zone) {
    EXPECT_EQ(parsed("http://[fe80::1%25eth0]").text(), "http://[fe80::1%25eth0]:5988");
    EXPECT_EQ(parsed("https://[fe80::1%25br-lan.7]:1").text(), "https://[fe80::1%25br-lan.7]:1");
    EXPECT_EQ(parsed(parsed("http://[fe80::1%eth0]").text()).host, "[fe80::1%25eth0]");
}

TEST(ServerAddress, User_and_password_are_taken_out) {
    const ServerAddress both = parsed("http://me:s%40cret%3a@host:1");
    EXPECT_EQ(both.user, "me");
    EXPECT_EQ(both.password, "s@cret:");
    EXPECT_EQ(both.text(), "http://host:1");
    EXPECT_EQ(parsed("http://me@host").user, "me");
    EXPECT_FALSE(parsed("http://me@host").password);
    EXPECT_EQ(parsed("http://me:@host").password, "");
    EXPECT_EQ(parsed("http://host").user, "");
}

TEST(ServerAddress, Anything_else_is_refused_without_repeating_it) {
    for (const std::string& text : {std::string(),
                                    std::string("host"),
                                    std::string("host:5988"),
                                    std::string("ftp://secret@h"),
                                    std::string("file:///etc/passwd"),
                                    std::string("http://"),
                                    std::string("http://host:0"),
                                    std::string("http://host:65536"),
                                    std::string("http://host:x"),
                                    std::string("http://me:secret@host/path"),
                                    std::string("http://host?q"),
                                    std::string("http://host#f"),
                                    std::string("http://ho st"),
                                    std::string("http://ho\nst"),
                                    std::string("http://secret@%250d"),
                                    std::string("http://secret@%7f55"),
                                    std::string("http://secret@%0a"),
                                    std::string("http://secret@a%22b"),
                                    std::string("http://secret@[fe80::1%25a b]"),
                                    std::string("http://a%3Ab:secret@host"),
                                    std::string("http://a%00b:secret@host"),
                                    std::string("http://a:secret%0@h\0", 20)}) {
        std::string error;
        EXPECT_FALSE(parseServerUrl(text, error)) << text;
        EXPECT_NE(error, "") << text;
        EXPECT_EQ(error.find("secret"), std::string::npos);
    }
}

} // namespace
} // namespace qelo::client
