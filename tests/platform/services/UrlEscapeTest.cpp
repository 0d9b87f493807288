#include "platform/services/UrlEscape.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

TEST(EscapeUrl, FollowsTheByteRule) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Ann", "Ann"},
        {"Ann Lee", "Ann+Lee"},
        {"  ", "++"},
        // Printable bytes that pass unchanged, the unreserved ones of URLs among them.
        {"az_AZ-09.~*()", "az_AZ-09.~*()"},
        // Every listed character, in the order listed, then the double quote and the backquote.
        {"@&;:<>=?'/\\!#%+$,{}|^[]\"`",
         "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%22%60"},
        // Accented letters: each UTF-8 byte escaped, in lower case hex.
        {"Zoë", "Zo%c3%ab"},
        {"José Müller", "Jos%c3%a9+M%c3%bcller"},
        {"\xe2\x82\xac", "%e2%82%ac"},
        // Control bytes, NUL and DEL.
        {std::string("a\0b", 3), "a%00b"},
        {"\t\n\r\x1f\x7f", "%09%0a%0d%1f%7f"},
        {"\xff", "%ff"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(EscapeUrl(input), expected) << "input: " << input;
    }
}

TEST(EscapeUrl, EscapesEveryByteOutsidePrintableAsciiAndPassesTheRest) {
    const std::string_view listed = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";
    for (int byte = 0; byte < 256; ++byte) {
        const std::string input(1, static_cast<char>(byte));
        const std::string output = EscapeUrl(input);
        if (byte == ' ') {
            EXPECT_EQ(output, "+");
        } else if (byte >= 33 && byte <= 126 &&
                   listed.find(static_cast<char>(byte)) == std::string_view::npos) {
            EXPECT_EQ(output, input) << byte;
        } else {
            char expected[4];
            std::snprintf(expected, sizeof expected, "%%%02x", byte);
            EXPECT_EQ(output, expected) << byte;
        }
    }
}

} // namespace
} // namespace platform::test
