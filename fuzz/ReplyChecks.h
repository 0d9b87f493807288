#pragma once

// The rules every reply must keep, whatever its bytes: shared by the libFuzzer target
// (fuzz/LeaderboardReplyFuzz.cpp, run by tools/fuzz) and the seeded mutation test of the suite.
#include "leaderboard/LeaderboardReply.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::fuzz {

// Code points of valid UTF-8, or -1 when the text is not valid UTF-8. Written apart from the game's
// decoder so the two check each other.
inline long CodePoints(std::string_view text) {
    long count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b < 0x80           ? 1
                              : (b >> 5) == 0x6  ? 2
                              : (b >> 4) == 0xe  ? 3
                              : (b >> 3) == 0x1e ? 4
                                                 : 0;
        if (n == 0 || i + n > text.size()) {
            return -1;
        }
        unsigned long value = n == 1 ? b : b & (0x7f >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xc0) != 0x80) {
                return -1;
            }
            value = (value << 6) | (c & 0x3f);
        }
        const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[n] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
            return -1;
        }
        if (value < 0x20 || value == 0x7f) {
            return -1; // control characters never reach a row
        }
        i += n;
    }
    return count;
}

// True when the reader's answers to `text` keep every rule.
inline bool ReplyHoldsUp(std::string_view text) {
    std::size_t lineFeeds = 0;
    for (const char c : text) {
        lineFeeds += c == '\n' ? 1 : 0;
    }
    if (LeaderboardReply::PieceCount(text) != lineFeeds + 1) {
        return false;
    }
    std::vector<LeaderboardReply::Entry> entries;
    const bool whole = LeaderboardReply::ParseList(text, entries);
    if (entries.size() > lineFeeds + 1) {
        return false;
    }
    for (const auto& entry : entries) {
        const long shown = CodePoints(LeaderboardReply::DisplayName(entry.username, 16));
        if (entry.username.find_first_of("|\n") != std::string::npos || shown < 0 || shown > 16) {
            return false;
        }
    }
    const auto first = LeaderboardReply::ParseFirst(text);
    if (whole && !entries.empty() &&
        (!first || first->place != entries[0].place || first->score != entries[0].score)) {
        return false;
    }
    const long shown = CodePoints(LeaderboardReply::DisplayName(text, 16));
    if (shown < 0 || shown > 16 || CodePoints(LeaderboardReply::DisplayName(text, 0)) != 0) {
        return false;
    }
    // Whatever a name holds, it is its own; comparing two halves must merely not fail.
    LeaderboardReply::SameName(text.substr(0, text.size() / 2), text.substr(text.size() / 2));
    return LeaderboardReply::SameName(text, text);
}

} // namespace velmora::fuzz
