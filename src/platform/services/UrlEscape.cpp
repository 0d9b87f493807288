/*
 * Builds the escaped text in one pass, choosing for each byte between a plus sign, the byte itself
 * and a percent code.
 */
#include "platform/services/UrlEscape.h"

namespace platform {

std::string EscapeUrl(std::string_view text) {
    static constexpr std::string_view escaped = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char character : text) {
        // Unsigned, so a byte above 127 yields table indexes from 0 to 15: 0xC3 becomes "%c3".
        const auto byte = static_cast<unsigned char>(character);
        if (byte == ' ') {
            out += '+';
        } else if (byte >= 33 && byte <= 126 && escaped.find(character) == std::string_view::npos) {
            out += character;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0f];
        }
    }
    return out;
}

} // namespace platform
