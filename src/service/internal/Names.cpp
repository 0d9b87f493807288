/*
 * Turns an escaped path segment into a name fit to store, in two steps that share no state.
 * DecodeSegment undoes the escapes and can yield any byte, so its result may not be UTF-8.
 * CleanName then reads those bytes one code point at a time. Decoding has to come first: a "|"
 * sent as %7C is only recognised, and dropped, once it is a byte again.
 */
#include "service/internal/Names.h"

#include "text/Hex.h"

#include "text/Utf8.h"

namespace service {

namespace {

// "|" separates a reply's fields; the rest is what no name shows anywhere.
bool IsDropped(char32_t c) {
    return c == '|' || text::IsHiddenInNames(c);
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
            // Both digits must lie inside the segment: "%41" passes, as 2 < 3, while "%4" is
            // refused.
            if (i + 2 >= segment.size()) {
                return std::nullopt;
            }
            const int high = text::HexDigitValue(segment[i + 1]);
            const int low = text::HexDigitValue(segment[i + 2]);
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
    for (std::size_t at = 0; at < bytes.size() && characters < maxNameCharacters;) {
        char32_t codePoint = 0;
        const std::size_t length = text::ReadCodePoint(bytes.substr(at), codePoint);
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
            // A space is only noted here and written when a kept character follows, so a run at
            // the end of the input is never written.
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
