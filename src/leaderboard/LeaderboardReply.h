#pragma once

#include "leaderboard/LeaderboardsMenu.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Reading the leaderboard service's replies. Entries are separated by line feeds; an entry's fields by
// '|', at least six of them: field 1 the score, field 3 the name, field 5 the zero-based rank. Replies come
// from the network, so nothing here trusts them: any bytes at all give an answer or a refusal.
class LeaderboardReply {
  public:
    using Entry = LeaderboardsMenu::LeadHighscore;

    // The pieces of the text split at every line feed, empty ones included (line feeds + 1).
    static std::size_t PieceCount(std::string_view text);
    // One entry line; nothing for fewer than six fields or a rank or score that is not an int.
    static std::optional<Entry> ParseEntry(std::string_view line);
    // Every non-empty line in order; false at the first line that is not an entry (`entries` then holds
    // the ones before it).
    static bool ParseList(std::string_view text, std::vector<Entry>& entries);
    // The first non-empty line as an entry (the one-entry read's reply).
    static std::optional<Entry> ParseFirst(std::string_view text);

    // Whether a name read back from the service is `ours` as the service may have stored it: services
    // drop what cannot go into a reply or onto a screen (separators, control and formatting characters),
    // fold spaces and cut long names, so only the letters, digits and other visible characters are compared,
    // and a long name may come back cut.
    static bool SameName(std::string_view stored, std::string_view ours);

    // A name as plain text for a row: invalid UTF-8 becomes U+FFFD, the characters no name shows (controls,
    // separators, zero-width and bidirectional characters: text::IsHiddenInNames) are dropped, and a
    // name longer than `maxCharacters` code points is cut to fit with an ellipsis in its last place.
    static std::string DisplayName(std::string_view name, std::size_t maxCharacters);
};

} // namespace velmora
