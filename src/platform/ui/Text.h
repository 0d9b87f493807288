#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/Types.h"

#include <string>

namespace platform {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// Where text sits inside its Rect. In data a string of one or two words: "left", "center" or "right"
// and "top", "middle" or "bottom" in either order ("top left", "right", "bottom"); a missing word means
// center or middle.
struct TextAlignment {
    HorizontalAlignment horizontal = HorizontalAlignment::Center;
    VerticalAlignment vertical = VerticalAlignment::Middle;

    friend bool operator==(TextAlignment, TextAlignment) = default;
    static bool Parse(std::string_view text, TextAlignment& out);
};

template <> struct FieldCodec<TextAlignment> {
    static void Read(const nlohmann::json& j, TextAlignment& v, const FieldReader& r);
};

// Draws a line or block of text. `text` is rich text (RichText.h) unless `richText` is false. Sizes are
// in world units (fontSize is the height of the font's em). With a Rect on the node the text is aligned
// inside it and, when `wrap` is set, wrapped at its width; without one it is centred on the node.
// With a Rect, `shrinkToFit` draws a line (wrap off) that is wider than the Rect, or wrapped lines taller
// than it, at a smaller size that fits, never below `minFontSize`; `clip` cuts what still runs past the
// Rect's left and right edges, and a clipped left-aligned line shows its end (a field being typed into keeps
// its caret in sight).
class Text : public Component {
  public:
    std::string text;
    float fontSize = 16.0f;
    Color color;
    TextAlignment alignment;
    bool wrap = true;
    bool bold = false;
    bool richText = true;
    bool shrinkToFit = false;
    float minFontSize = 0.0f;
    bool clip = false;

    void SetText(std::string value) { text = std::move(value); }
};

} // namespace platform
