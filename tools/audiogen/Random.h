#pragma once

#include <cstdint>

namespace velmora::audiogen {

// Small deterministic generator (xorshift64*), so every build writes the same audio.
class Random {
  public:
    explicit Random(std::uint64_t seed) {
        // splitmix64 spreads nearby seeds apart and never leaves the state at zero
        std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state = (z ^ (z >> 31)) | 1u;
    }

    std::uint32_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }

    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

    // Uniform in [-1, 1).
    float Bipolar() { return Unit() * 2.0f - 1.0f; }

  private:
    std::uint64_t state;
};

} // namespace velmora::audiogen
