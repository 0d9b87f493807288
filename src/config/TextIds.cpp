/*
 * Turns names into text ids and puts the matching text, or the caller's own words, on a widget.
 */
#include "config/TextIds.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

#include <cctype>

namespace velmora {

std::string TextIds::Slug(std::string_view name) {
    std::string out;
    bool gap = false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up count as a gap under any locale, keeping ids ASCII.
        if (std::isalnum(u) != 0 && u < 0x80) {
            // The underscore waits for the next letter or digit, so the "!" ending "Around The
            // World!" adds none.
            if (gap && !out.empty()) {
                out += '_';
            }
            gap = false;
            out += static_cast<char>(std::tolower(u));
        } else if (c != '\'') { // "I'm Rich!" reads "im_rich"
            gap = true;
        }
    }
    return out;
}

void TextIds::Show(platform::Text& widget, const std::string& id, std::string fallback) {
    platform::Engine* engine = platform::Engine::Current();
    if (engine != nullptr && engine->texts.Has(id)) {
        widget.SetTextId(id);
    } else {
        widget.SetText(std::move(fallback));
    }
}

} // namespace velmora
