/*
 * Splits markup into runs of equal style in one pass from left to right. Parse holds the current
 * Style and ApplyTag changes it; each recognised tag first flushes the text before it through
 * Append, under the style that applied there. Anything not recognised stays in the text as typed.
 * Strip joins the runs of the same Parse, so both agree on what counts as a tag.
 */
#include "platform/ui/internal/RichText.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// Takes 0xRRGGBB and gives an opaque colour: 0xFFA500 becomes 1, 165/255 = 0.647 and 0.
Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

// Bold is a depth and colours are a stack, so nested tags close one level at a time: in
// "<b><b>x</b>y</b>" the y is still bold, and closing an inner colour brings back the outer one.
struct Style {
    int bold = 0;
    std::vector<Color> colors;
};

void Append(std::vector<TextRun>& runs, const Style& style, std::string_view text) {
    if (text.empty()) {
        return;
    }
    std::optional<Color> color;
    if (!style.colors.empty()) {
        color = style.colors.back();
    }
    bool bold = style.bold > 0;
    // Text in the same style as the last run joins it, so "a<b></b>b" yields the single run "ab".
    // An unset colour means no colour tag is open.
    if (!runs.empty() && runs.back().bold == bold && runs.back().color == color) {
        runs.back().text += text;
        return;
    }
    runs.push_back({std::string(text), bold, color});
}

// Applies the tag between '<' and '>' to the style; false when it is not a tag this markup knows.
bool ApplyTag(std::string_view tag, Style& style) {
    if (tag == "b") {
        ++style.bold;
        return true;
    }
    if (tag == "/b") {
        // A closing tag with nothing to close is refused, which leaves it visible as text and
        // keeps the depth from going negative.
        if (style.bold == 0) {
            return false;
        }
        --style.bold;
        return true;
    }
    if (tag == "/color") {
        if (style.colors.empty()) {
            return false;
        }
        style.colors.pop_back();
        return true;
    }
    constexpr std::string_view prefix = "color=";
    if (tag.starts_with(prefix)) {
        std::string_view value = tag.substr(prefix.size());
        // Quotes are removed only as a pair; the size check stops a single quote from counting as
        // both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        Color c;
        if (!RichText::ParseColor(value, c)) {
            return false;
        }
        style.colors.push_back(c);
        return true;
    }
    return false;
}

} // namespace

bool RichText::ParseColor(std::string_view value, Color& out) {
    if (!value.empty() && value[0] == '#') {
        return Color::Parse(value, out);
    }
    static const std::array<std::pair<std::string_view, unsigned>, 23> names{{
        {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
        {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
        {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
        {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
        {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
        {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
    }};
    // Names must match exactly, so "Red" is not found and its tag stays in the text. `out` is not
    // written when nothing matches.
    for (const auto& [name, rgb] : names) {
        if (name == value) {
            out = Hex(rgb);
            return true;
        }
    }
    return false;
}

std::vector<TextRun> RichText::Parse(std::string_view markup) {
    std::vector<TextRun> runs;
    Style style;
    size_t plainStart = 0;
    size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        size_t close = markup.find('>', i + 1);
        size_t nextOpen = markup.find('<', i + 1);
        // In "a < b <b>c</b>" another '<' comes before the first '>', so the first '<' is plain
        // text and the scan goes on to "<b>".
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i; // a '<' that opens no tag is a character
            continue;
        }
        // Copied because ApplyTag alters the style, while the text before the tag still belongs to
        // the old one.
        Style before = style;
        if (!ApplyTag(markup.substr(i + 1, close - i - 1), style)) {
            // `plainStart` stays put, so the refused tag is included in the next flush.
            ++i;
            continue;
        }
        Append(runs, before, markup.substr(plainStart, i - plainStart));
        i = close + 1;
        plainStart = i;
    }
    // Flushes the tail. Tags left open apply to the end: "<b>hi" gives one bold run "hi".
    Append(runs, style, markup.substr(plainStart));
    return runs;
}

std::string RichText::Strip(std::string_view markup) {
    std::string out;
    for (const auto& run : Parse(markup)) {
        out += run.text;
    }
    return out;
}

} // namespace platform
