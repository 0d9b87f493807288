#include "leaderboard/LeaderboardReply.h"

#include "text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace velmora {

namespace {

// A decimal int with an optional sign; blanks around it are allowed, as a trailing carriage return is
// when a service ends its lines with CR LF.
std::optional<int> ParseInt(std::string_view field) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!field.empty() && blank(field.front())) {
        field.remove_prefix(1);
    }
    while (!field.empty() && blank(field.back())) {
        field.remove_suffix(1);
    }
    // from_chars does not accept a leading plus, so it is removed here; the test after it keeps
    // "+-5" from being read as -5.
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
        if (!field.empty() && field.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const char* end = field.data() + field.size();
    const auto [last, error] = std::from_chars(field.data(), end, value);
    // The whole field must be used up: "12x" stops early and is refused, as are an empty field, a
    // lone "+" and a number too large for an int.
    if (field.empty() || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

// Length of the valid UTF-8 sequence at the start of `text`, 0 when it is not one.
std::size_t Utf8Length(std::string_view text, char32_t& codePoint) {
    // Index 0 is read without a size check, so callers must pass at least one byte. codePoint is
    // written only on success.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        value = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        value = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 2 to 0x82 and
        // then to 0x20AC, with length 3.
        value = (value << 6) | (byte(i) & 0x3f);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not valid UTF-8.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by sequence length: E0 80 80 decodes to 0, below the 0x800 that three
    // bytes must reach, and is refused.
    if (value < smallest[length] || (value >= 0xd800 && value <= 0xdfff) || value > 0x10ffff) {
        return 0;
    }
    codePoint = value;
    return length;
}

// The visible characters of a name other than spaces and ASCII punctuation, in order.
std::vector<char32_t> NameKey(std::string_view name) {
    std::vector<char32_t> key;
    while (!name.empty()) {
        char32_t c = 0;
        const std::size_t length = Utf8Length(name, c);
        // An invalid byte is skipped singly so the loop always advances and picks up again at the
        // next valid sequence. "A-n n" gives the key A, n, n.
        name.remove_prefix(length == 0 ? 1 : length);
        const bool asciiWord = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool formatting = (c >= 0x2000 && c <= 0x206f) || c == 0xfeff; // spaces, joiners, bidi marks
        if (length != 0 && (asciiWord || (c >= 0xa0 && !formatting))) {
            key.push_back(c);
        }
    }
    return key;
}

} // namespace

bool LeaderboardReply::SameName(std::string_view stored, std::string_view ours) {
    const std::vector<char32_t> a = NameKey(stored);
    const std::vector<char32_t> b = NameKey(ours);
    // A cut name is still long; a short stored name that merely begins ours is another player's.
    constexpr std::size_t kShortestCut = 16;
    // The order of the arguments matters: only the stored name may be the shorter one. A stored
    // key of 16 characters that begins our key of 20 matches, one of 15 does not. The size test
    // comes before std::equal, which would otherwise read past the end of b.
    return a == b ||
           (a.size() >= kShortestCut && a.size() < b.size() && std::equal(a.begin(), a.end(), b.begin()));
}

std::size_t LeaderboardReply::PieceCount(std::string_view text) {
    // Starting at 1 makes empty text one piece; "a\nb\n" gives 3. LeaderboardsMenu::Add takes this
    // count as the first key to try.
    std::size_t count = 1;
    for (const char c : text) {
        count += c == '\n' ? 1 : 0;
    }
    return count;
}

std::optional<LeaderboardReply::Entry> LeaderboardReply::ParseEntry(std::string_view line) {
    std::string_view fields[6];
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < 6) {
        const std::size_t bar = line.find('|', start);
        // A bar at the very end leaves start equal to the line's size, which substr accepts and
        // turns into an empty field. "7|120||Ann||0" yields score 120, name Ann and place 0.
        fields[count++] = line.substr(start, bar == std::string_view::npos ? line.npos : bar - start);
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    if (count < 6) {
        return std::nullopt;
    }
    // Field 5 runs to the next '|' (fields past the sixth are not read).
    const std::optional<int> place = ParseInt(fields[5]);
    const std::optional<int> score = ParseInt(fields[1]);
    if (!place || !score) {
        return std::nullopt;
    }
    return Entry(*place, std::string(fields[3]), *score);
}

bool LeaderboardReply::ParseList(std::string_view text, std::vector<Entry>& entries) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        // Empty lines, such as the one after a final line feed, are skipped. A line holding just a
        // carriage return is not empty and makes the whole list fail. Entries are appended; the
        // vector is not cleared first.
        if (!line.empty()) {
            std::optional<Entry> entry = ParseEntry(line);
            if (!entry) {
                return false;
            }
            entries.push_back(std::move(*entry));
        }
        start = end + 1;
    }
    return true;
}

std::optional<LeaderboardReply::Entry> LeaderboardReply::ParseFirst(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            // The first non-empty line decides alone: if it is not an entry, later lines are not
            // tried.
            return ParseEntry(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::string LeaderboardReply::DisplayName(std::string_view name, std::size_t maxCharacters) {
    static constexpr std::string_view replacement = "\xef\xbf\xbd"; // U+FFFD
    static constexpr std::string_view ellipsis = "\xe2\x80\xa6";    // U+2026
    std::vector<std::string_view> characters;
    while (!name.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8Length(name, codePoint);
        if (length == 0) {
            characters.push_back(replacement);
            name.remove_prefix(1);
            continue;
        }
        // As the service drops them: a server that sends them anyway reorders or hides nothing.
        if (!text::IsHiddenInNames(codePoint)) {
            characters.push_back(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    const bool cut = characters.size() > maxCharacters;
    const std::size_t keep = cut ? (maxCharacters > 0 ? maxCharacters - 1 : 0) : characters.size();
    std::string out;
    for (std::size_t i = 0; i < keep; ++i) {
        out += characters[i];
    }
    if (cut && maxCharacters > 0) {
        out += ellipsis;
    }
    return out;
}

} // namespace velmora
