#pragma once

#include "platform/engine/Check.h"

#include <cstddef>
#include <cstdint>
#include <random>

namespace platform {

// Seedable random numbers. Range(int, int) excludes the upper end; Range(float, float) includes both ends.
class Random {
  public:
    explicit Random(uint64_t seed = std::random_device{}()) : engine(seed) {}
    void Seed(uint64_t seed) { engine.seed(seed); }

    // An integer in [min, max); min when max <= min.
    int Range(int min, int max) {
        if (max <= min) {
            return min;
        }
        return static_cast<int>(min +
                                static_cast<int64_t>(Next() % static_cast<uint64_t>(int64_t{max} - min)));
    }
    // A float in [min, max], both ends included.
    float Range(float min, float max) {
        if (max <= min) {
            return min;
        }
        // 24 random bits over 2^24 - 1 steps reach both ends exactly.
        float unit = static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
        return min + (max - min) * unit;
    }
    // A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    // An index in [0, n) (0 when n is 0): the same draw as Range(0, n).
    size_t Index(size_t n) { return static_cast<size_t>(Range(0, static_cast<int>(n))); }
    // An element of a list that is not empty, drawn with Index.
    template <class List> auto& Pick(List& list) {
        Check(!list.empty(), "Random::Pick from an empty list");
        return list[Index(list.size())];
    }

  private:
    uint64_t Next() { return engine(); }
    std::mt19937_64 engine;
};

} // namespace platform
