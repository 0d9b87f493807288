#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/Types.h"
#include "platform/ui/TextTable.h"

#include <string>

namespace platform {

class Engine;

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

// In data, "textArgs" is an object of placeholder names and values: {"day": "1"}.
template <> struct FieldCodec<TextArgs> {
    static void Read(const nlohmann::json& j, TextArgs& v, const FieldReader& r);
};

// Draws a line or block of text. `text` is rich text (RichText.h) unless `richText` is false. Sizes are
// in world units (fontSize is the height of the font's em). With a Rect on the node the text is aligned
// inside it and, when `wrap` is set, wrapped at its width; without one it is centred on the node.
// With a Rect, `shrinkToFit` draws a line (wrap off) that is wider than the Rect, or wrapped lines taller
// than it, at a smaller size that fits, never below `minFontSize`; `clip` cuts what still runs past the
// Rect's left and right edges, and a clipped left-aligned line shows its end (a field being typed into keeps
// its caret in sight).
// With `textId` the text comes from the language tables (TextTable): the id is resolved when the file is
// read, with `textArgs` filling its placeholders, and again whenever the language changes. SetText shows
// a text that no table holds (a number, a name) and forgets the id.
class Text : public Component {
  public:
    std::string text;
    std::string textId;
    TextArgs textArgs;
    float fontSize = 16.0f;
    Color color;
    TextAlignment alignment;
    bool wrap = true;
    bool bold = false;
    bool richText = true;
    bool shrinkToFit = false;
    float minFontSize = 0.0f;
    bool clip = false;

    void SetText(std::string value) {
        text = std::move(value);
        textId.clear();
        textArgs.clear();
    }
    // Shows the text of `id` in the chosen language, with its placeholders filled from `args`.
    void SetTextId(std::string id, TextArgs args = {});
    void SetTextIdOnly(std::string id); // for bindings and clips, which pass one argument
    // Resolves the id again unless it was resolved for the language chosen now.
    void Refresh();

  protected:
    // Each activation: a copy of a template read before the language changed shows the new one.
    void OnEnable() override { Refresh(); }

  private:
    static constexpr unsigned kNever = ~0u;
    unsigned resolvedFor = kNever; // the TextTable generation `text` was resolved for
};

// Chooses the language and shows it at once: every text and input field of the scene and the overlay is
// resolved again; templates are resolved as their copies are enabled.
void ApplyLanguage(Engine& engine, std::string_view code);

} // namespace platform
