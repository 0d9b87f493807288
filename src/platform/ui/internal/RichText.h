#pragma once

#include "platform/scene/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A stretch of text in one style.
struct TextRun {
    std::string text;
    bool bold = false;
    std::optional<Color> color; // empty: the Text's own colour

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The markup UI texts and log messages use: <b>...</b>, <color=#RRGGBB>, <color=#RRGGBBAA> or a colour
// name (<color=white>, optionally quoted) ... </color>. Tags nest; an opening tag left open runs to the
// end. Anything else that looks like a tag (unknown names, bad colours, a closing tag with nothing open,
// a '<' never closed) is ordinary text.
class RichText {
  public:
    // The text as styled runs; neighbouring runs of the same style are merged, empty runs dropped.
    static std::vector<TextRun> Parse(std::string_view markup);
    // The visible characters only.
    static std::string Strip(std::string_view markup);
    // Colour names of the markup: aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey/gray,
    // lightblue, lime, magenta, maroon, navy, olive, orange, purple, red, silver, teal, white, yellow.
    static bool ParseColor(std::string_view value, Color& out);
};

} // namespace platform
