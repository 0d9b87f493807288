#pragma once

#include <cstdint>
#include <string>

namespace service {

// One player's best on a board. A reply line is
//   key|score|extra|name|time|rank
// with `extra` the second number posted with the best score, `time` the Unix time (UTC seconds) at which
// that score was first posted and `rank` the zero-based place. Higher scores rank first; equal scores rank
// by key, the lower (earlier registered) key first.
struct Entry {
    std::int64_t key = 0;
    std::int64_t score = 0;
    std::int64_t extra = 0;
    std::string name;
    std::int64_t time = 0;
    std::int64_t rank = 0;

    bool operator==(const Entry&) const = default;
};

// Appends the entry's reply line, line feed included. Names are clean (see Names.h), so no field can hold
// a "|" or a line feed.
void AppendLine(std::string& out, const Entry& entry);

} // namespace service
