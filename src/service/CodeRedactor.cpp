#include "service/CodeRedactor.h"

#include "text/Hex.h"

#include <algorithm>

namespace service {

namespace {

constexpr std::size_t maxCode = 64; // board codes are at most this long
constexpr std::string_view separators = "/?&=#;,";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Percent-decoded (again while that changes it, so that an escaped escape hides nothing) and in lower case.
std::string Plain(std::string_view piece) {
    std::string text(piece);
    for (int round = 0; round < 3 && text.find('%') != std::string::npos; ++round) {
        std::string decoded;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int high = i + 2 < text.size() && text[i] == '%' ? text::HexDigitValue(text[i + 1]) : -1;
            const int low = high >= 0 ? text::HexDigitValue(text[i + 2]) : -1;
            if (low >= 0) {
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
            } else {
                decoded += text[i];
            }
        }
        if (decoded == text) {
            break;
        }
        text = std::move(decoded);
    }
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

// Whether some stretch of the text (starting and ending anywhere, so the text around it costs nothing)
// is at most `edits` changes, additions or removals away from the code.
bool NearStretch(std::string_view code, std::string_view text, int edits) {
    int column[maxCode + 1];
    for (std::size_t i = 0; i <= code.size(); ++i) {
        column[i] = static_cast<int>(i);
    }
    if (column[code.size()] <= edits) {
        return true;
    }
    for (const char c : text) {
        int diagonal = column[0]; // a stretch may start at every character
        for (std::size_t i = 1; i <= code.size(); ++i) {
            const int kept = diagonal + (code[i - 1] == c ? 0 : 1);
            diagonal = column[i];
            column[i] = std::min({kept, column[i] + 1, column[i - 1] + 1});
        }
        if (column[code.size()] <= edits) {
            return true;
        }
    }
    return false;
}

// Whether the code and the text share a stretch of at least `length` characters.
bool SharesStretch(std::string_view code, std::string_view text, int length) {
    int rows[2][maxCode + 1] = {};
    int* previous = rows[0];
    int* current = rows[1];
    for (const char c : text) {
        for (std::size_t i = 1; i <= code.size(); ++i) {
            current[i] = code[i - 1] == c ? previous[i - 1] + 1 : 0;
            if (current[i] >= length) {
                return true;
            }
        }
        std::swap(previous, current);
    }
    return false;
}

} // namespace

CodeRedactor::CodeRedactor(const std::vector<std::string>& secrets, const std::vector<std::string>& shown)
    : shown(shown) {
    for (const std::string& secret : secrets) {
        if (secret.empty()) {
            continue;
        }
        Code code;
        code.text = secret.substr(0, maxCode);
        std::transform(code.text.begin(), code.text.end(), code.text.begin(), Lower);
        const int length = static_cast<int>(code.text.size());
        code.edits = length / 5;
        code.stretch = std::min(length, std::max(4, (length + 2) / 3));
        codes.push_back(std::move(code));
    }
}

bool CodeRedactor::Secret(std::string_view piece) const {
    if (std::find(shown.begin(), shown.end(), piece) != shown.end()) {
        return false;
    }
    const std::string text = Plain(piece);
    for (const Code& code : codes) {
        const auto length = static_cast<int>(text.size());
        // Too short to hold a near miss or a long enough stretch: most pieces of an address.
        if (length < code.stretch && length < static_cast<int>(code.text.size()) - code.edits) {
            continue;
        }
        if (text == code.text || SharesStretch(code.text, text, code.stretch) ||
            NearStretch(code.text, text, code.edits)) {
            return true;
        }
    }
    return false;
}

std::string CodeRedactor::Redact(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        out += Secret(piece) ? std::string_view("[redacted]") : piece;
        if (end < text.size()) {
            out += text[end];
        }
        start = end + 1;
    }
    return out;
}

} // namespace service
