/*
 * Turns colour text into a Color: text that starts with '#' is decoded as pairs of hex digits, and
 * other text is looked up in a fixed table of names.
 */
#include "platform/scene/Types.h"

#include "text/Hex.h"

#include <array>
#include <utility>

namespace platform {

bool Color::Parse(std::string_view text, Color& out) {
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7 && text.size() != 9) {
            return false;
        }
        // Alpha starts at 1, so the six-digit form, which fills only the first three channels,
        // comes out opaque.
        std::array<float, 4> channels{1.0f, 1.0f, 1.0f, 1.0f};
        // The '#' shifts each pair by one: "#FF8000" runs i = 0, 2, 4 and gives 1, 128/255 (about
        // 0.502) and 0.
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            int hi = text::HexDigitValue(text[i + 1]);
            int lo = text::HexDigitValue(text[i + 2]);
            if (hi < 0 || lo < 0) {
                return false;
            }
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    static const std::array<std::pair<std::string_view, Color>, 13> named{{
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.647f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"clear", {0, 0, 0, 0}},
    }};
    // Names match exactly, case included, so "White" fails, and a failed parse leaves out
    // untouched.
    for (const auto& [name, color] : named) {
        if (name == text) {
            out = color;
            return true;
        }
    }
    return false;
}

} // namespace platform
