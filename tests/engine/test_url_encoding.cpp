/*
 * Runs a table of strings through urlEncode: letters, digits and -._~ must come back unchanged,
 * other bytes as % and two upper-case hex digits, so a space gives %20, not +.
 */
#include "platform/UrlEncoding.h"

#include <gtest/gtest.h>

#include <string>

TEST(UrlEncoding, OnlyUnreservedBytesStay) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e?f#g+h%", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25"},
        {"Kite Map", "Kite%20Map"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},  // UTF-8 bytes, upper-case hex
        {std::string("a\0b", 3), "a%00b"},
        {"\xFF\x80\x7F", "%FF%80%7F"},
    };
    for (const auto& c : cases) EXPECT_EQ(gust::urlEncode(c.in), c.out) << c.in;
}
