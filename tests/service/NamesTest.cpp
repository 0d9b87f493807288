#include "service/internal/Names.h"

#include "platform/services/UrlEscape.h"

#include <gtest/gtest.h>

namespace service {
namespace {

TEST(DecodeSegment, UndoesTheGamesEscaping) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Ann", "Ann"},
        {"Ann+Lee", "Ann Lee"},
        {"Jos%c3%a9", "Jos\xc3\xa9"},
        {"Jos%C3%A9", "Jos\xc3\xa9"}, // upper-case hex from other clients
        {"%2f%7c%25", "/|%"},
        {"a%00b", std::string("a\0b", 3)},
    };
    for (const auto& [segment, expected] : cases) {
        EXPECT_EQ(DecodeSegment(segment), expected) << segment;
    }
    // Whatever the game escapes comes back byte for byte.
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    EXPECT_EQ(DecodeSegment(platform::EscapeUrl(everyByte)), everyByte);
}

TEST(DecodeSegment, RejectsABrokenPercent) {
    for (const char* segment : {"%", "%4", "a%", "%zz", "%g1", "%1g", "100%", "%%41"}) {
        EXPECT_EQ(DecodeSegment(segment), std::nullopt) << segment;
    }
}

TEST(CleanName, KeepsNamesSafeToShowAndToPutInAReplyLine) {
    const std::string longName(40, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"Ann Lee", "Ann Lee"},
        {"José Müller", "José Müller"},
        {"Zoë 🚗", "Zoë 🚗"},
        {"", ""},
        // Field and line separators never reach a reply.
        {"Bob|2|0|x|0|0", "Bob20x00"},
        {"Eve\nMallory|1|1|1|1|1", "EveMallory11111"},
        {"a\r\nb", "ab"},
        // Control characters: C0, DEL and C1 (U+0085 is a line break to some readers).
        {std::string("a\0b\tc\x1b[31md\x7f", 12), "abc[31md"},
        {"a\xc2\x85"
         "b\xc2\x9b"
         "c",
         "abc"},
        // Line and paragraph separators, the byte-order mark, bidirectional controls.
        {"a\u2028b\u2029c\ufeffd", "abcd"},
        {"\u202eevil\u202c \u2066x\u2069\u200f", "evil x"},
        // Zero-width characters and the Arabic letter mark: nothing seen, only used to fake a name.
        {"A\u200bd\u200ca\u200d\u2060m\u061c", "Adam"},
        // Invalid UTF-8: stray continuation bytes, a cut sequence, overlong forms, surrogates, past U+10FFFF.
        {"a\x80"
         "b\xbf",
         "ab"},
        {"caf\xc3", "caf"},
        {"\xc0\xaf\xe0\x80\xaf", ""},
        {"\xed\xa0\x80x", "x"},
        {"\xf4\x90\x80\x80y\xff\xfe", "y"},
        // Markup stays text: the game shows names as plain text, and the reply format has no use for it.
        {"<b>Boss</b>", "<b>Boss</b>"},
        // Spaces: runs become one, both ends are trimmed; spaces around dropped characters too.
        {"   Ann    Lee  ", "Ann Lee"},
        {" \x01 \x02 ", ""},
        // The cap counts characters, not bytes.
        {longName, std::string(maxNameCharacters, 'x')},
        {std::string(40, ' ') + "Ann", "Ann"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(CleanName(name), expected) << platform::EscapeUrl(name);
    }
    std::string accents;
    for (int i = 0; i < 40; ++i) {
        accents += "é";
    }
    const std::string cleaned = CleanName(accents);
    EXPECT_EQ(cleaned.size(), 2 * maxNameCharacters);
}

} // namespace
} // namespace service
