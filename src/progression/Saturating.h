#pragma once

#include <limits>

namespace velmora {

// Balances and counters are 32-bit: a credit that would pass the largest value stops there.
inline int SaturatingAdd(int value, int amount) {
    if (amount > 0 && value > std::numeric_limits<int>::max() - amount) {
        return std::numeric_limits<int>::max();
    }
    return value + amount;
}

} // namespace velmora
