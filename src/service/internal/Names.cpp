/*
 * Turns an escaped path segment into bytes, and bytes into a short name fit for display.
 * DecodeSegment only undoes the escaping, so its result can hold any byte and still has to go
 * through CleanName. CleanName walks its input one code point at a time with ReadCodePoint,
 * filters with IsDropped and copies what is left. Nothing is kept between calls.
 */
#include "service/internal/Names.h"

#include <cstdint>

namespace service {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads one UTF-8 sequence at `at`; returns its length and code point, or length 0 when it is invalid.
std::size_t ReadCodePoint(std::string_view bytes, std::size_t at, std::uint32_t& codePoint) {
    // `at` must lie inside `bytes`, as this read is unchecked. On a return of 0, codePoint may
    // hold a partial value.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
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
    if (at + length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xc0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3f);
    }
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    // Lead and continuation bytes can look right and still be wrong together: e0 80 80 gives 0,
    // below the minimum 0x800, and f4 90 80 80 gives 0x110000.
    if (codePoint < minimum || surrogate || codePoint > 0x10ffff) {
        return 0;
    }
    return length;
}

bool IsDropped(std::uint32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == '|' || c == 0x2028 || c == 0x2029 || c == 0xfeff ||
           c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::optional<std::string> DecodeSegment(std::string_view segment) {
    std::string out;
    out.reserve(segment.size());
    for (std::size_t i = 0; i < segment.size(); ++i) {
        const char c = segment[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must be there: "%4" stops here, while "%41" gives 4 * 16 + 1 = 65, an
            // "A".
            if (i + 2 >= segment.size()) {
                return std::nullopt;
            }
            const int high = HexValue(segment[i + 1]);
            const int low = HexValue(segment[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string CleanName(std::string_view bytes) {
    std::string out;
    std::size_t characters = 0;
    bool pendingSpace = false;
    // The cap counts code points, not bytes, so 32 characters can take up to 128 bytes.
    for (std::size_t at = 0; at < bytes.size() && characters < maxNameCharacters;) {
        std::uint32_t codePoint = 0;
        const std::size_t length = ReadCodePoint(bytes, at, codePoint);
        if (length == 0) {
            ++at; // an invalid byte is dropped and reading goes on at the next one
            continue;
        }
        const std::string_view sequence = bytes.substr(at, length);
        at += length;
        if (IsDropped(codePoint)) {
            continue;
        }
        if (codePoint == ' ') {
            // A space is held back until a kept character follows, so a run adds one and leading
            // spaces add none. Dropped characters don't end a run.
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            ++characters;
            pendingSpace = false;
            if (characters == maxNameCharacters) {
                break;
            }
        }
        out += sequence;
        ++characters;
    }
    return out;
}

} // namespace service
