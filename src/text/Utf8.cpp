/*
 * Decodes UTF-8 strictly and sorts out the characters that names must not show. ReadCodePoint
 * takes one sequence from the front, and its length tells the caller how far to advance;
 * IsValidUtf8 repeats that until nothing is left, so empty input is valid. IsHiddenInNames works
 * on the decoded code point, not on bytes.
 */
#include "text/Utf8.h"

namespace text {

std::size_t ReadCodePoint(std::string_view bytes, char32_t& codePoint) {
    if (bytes.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        // 0xc0 and 0xc1 could only start overlong forms, so they fall through to the refusal
        // below, as stray continuation bytes do.
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xc0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
        codePoint = (codePoint << 6) | (next & 0x3f);
    }
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    // The minimum catches overlong forms such as e0 80 80, which decodes to 0. `codePoint` is
    // already written by then, so callers must check the length first.
    return codePoint < minimum || surrogate || codePoint > 0x10ffff ? 0 : length;
}

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = ReadCodePoint(bytes, codePoint);
        if (length == 0) {
            return false;
        }
        bytes.remove_prefix(length);
    }
    return true;
}

bool IsHiddenInNames(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
    const bool separator = c == 0x2028 || c == 0x2029;
    // U+200B-U+200D zero width space, non-joiner and joiner; U+2060 word joiner; U+FEFF the byte-order mark.
    const bool zeroWidth = (c >= 0x200b && c <= 0x200d) || c == 0x2060 || c == 0xfeff;
    // U+061C, U+200E-U+200F marks; U+202A-U+202E embeddings and overrides; U+2066-U+2069 isolates.
    const bool bidirectional = c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
                               (c >= 0x2066 && c <= 0x2069);
    return control || separator || zeroWidth || bidirectional;
}

} // namespace text
