#pragma once

#include "service/Storage.h"

#include <cstdint>
#include <string>

namespace service::test {

// A post as a player's game sends it, for the tables of the storage tests.
inline Entry Posted(std::int64_t key, std::int64_t score, const std::string& name, std::int64_t extra,
                    std::int64_t time) {
    Entry entry;
    entry.key = key;
    entry.score = score;
    entry.name = name;
    entry.extra = extra;
    entry.time = time;
    return entry;
}

} // namespace service::test
