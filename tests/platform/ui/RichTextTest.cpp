/*
 * Checks how markup text becomes styled runs and how the same markup is stripped to plain text.
 * Parsed runs are flattened into one short string by a helper, so that a table row can state
 * markup and result side by side. A tag that is unknown, malformed or has nothing to close must
 * come through as ordinary characters.
 */
#include "platform/ui/internal/RichText.h"

#include <gtest/gtest.h>

#include <optional>

namespace platform::test {
namespace {

// The buffer fits "#", six digits and the terminator, so rgb must not exceed 0xFFFFFF.
Color Rgb(unsigned rgb) {
    Color c;
    Color::Parse(
        [&] {
            char text[8];
            std::snprintf(text, sizeof text, "#%06X", rgb);
            return std::string(text);
        }(),
        c);
    return c;
}

// Writes a run as "[b RRGGBB text]", leaving out what is not set. Alpha is not printed, so
// #11223380 shows as 112233. Adding 0.5 rounds, since a bare cast could turn 204.99 into 204.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const auto& r : runs) {
        out += "[";
        out += r.bold ? "b " : "";
        if (r.color) {
            char text[16];
            std::snprintf(text, sizeof text, "%02X%02X%02X ", static_cast<int>(r.color->r * 255 + 0.5f),
                          static_cast<int>(r.color->g * 255 + 0.5f),
                          static_cast<int>(r.color->b * 255 + 0.5f));
            out += text;
        }
        out += r.text + "]";
    }
    return out;
}

TEST(RichText, ParsesTheMarkupTheGameWritesAndKeepsMalformedTagsAsText) {
    struct Case {
        const char* markup;
        const char* runs;
    };
    // Closing a tag brings back the style around it: after the inner blue ends, "c" is red again.
    // Bold nests by depth, so the first </b> in "<b>a<b>b</b>c</b>d" leaves "c" bold, and
    // neighbours of equal style join into one run, "abc".
    const Case cases[] = {
        {"plain", "[plain]"},
        {"", ""},
        {"<b>(Wallet)</b> Coins added: 5", "[b (Wallet)][ Coins added: 5]"},
        {"<color=white>GET</color> <color=#CD853F>{0}*2 = </color>{1}",
         "[FFFFFF GET][ ][CD853F {0}*2 = ][{1}]"},
        {"<color=\"red\">quoted</color>", "[FF0000 quoted]"},
        {"<color=#11223380>alpha</color>", "[112233 alpha]"},
        {"<b><color=yellow>both</color></b>", "[b FFFF00 both]"},
        {"<color=red>a<color=blue>b</color>c</color>", "[FF0000 a][0000FF b][FF0000 c]"},
        {"<b>a<b>b</b>c</b>d", "[b abc][d]"},
        {"<b>left open", "[b left open]"},
        {"<b>x</color>", "[b x</color>]"},
        {"</b>stray", "[</b>stray]"},
        {"a < b > c", "[a < b > c]"},
        {"<i>italic</i>", "[<i>italic</i>]"},
        {"<color=nope>x</color>", "[<color=nope>x</color>]"},
        {"<color=#12345>x", "[<color=#12345>x]"},
        {"<color=>x", "[<color=>x]"},
        {"unclosed <b", "[unclosed <b]"},
        {"<<b>>", "[<][b >]"},
        {"<", "[<]"},
        {"<>", "[<>]"},
        {"<b></b>", ""},
        {"x<b>y</b>", "[x][b y]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(RichText::Parse(c.markup)), c.runs) << c.markup;
    }
}

TEST(RichText, ColourRunsCarryAlphaAndStripKeepsTheVisibleCharacters) {
    auto runs = RichText::Parse("<color=#FF000080>half</color>");
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_TRUE(runs[0].color.has_value());
    EXPECT_NEAR(runs[0].color->a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(RichText::Strip("<b>(Game)</b> Pause <color=white>Game</color> <i>x</i>"),
              "(Game) Pause Game <i>x</i>");
    Color orange;
    ASSERT_TRUE(RichText::ParseColor("orange", orange));
    EXPECT_EQ(orange, Rgb(0xFFA500));
    EXPECT_FALSE(RichText::ParseColor("White", orange)); // names are lower case
}

TEST(RichText, SurvivesArbitraryBytes) {
    std::string junk;
    for (int i = 0; i < 2000; ++i) {
        const char pieces[] = {'<', '>', '/', 'b', '=', '#', 'c', 'o', 'l', 'r', '"', 'F', '\0', '\xff', ' '};
        // The index is computed, not random, so each run of the test sees the same bytes,
        // including NUL and 0xFF, which UTF-8 does not allow.
        junk += pieces[(i * 7919 + i / 3) % sizeof pieces];
    }
    std::string stripped = RichText::Strip(junk);
    EXPECT_LE(stripped.size(), junk.size());
}

} // namespace
} // namespace platform::test
