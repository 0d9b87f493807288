#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace velmora::audiogen {

// Stereo room reverb in the Schroeder-Moorer style: eight damped feedback combs in parallel, then four
// allpass diffusers, per channel; the right channel's delays are slightly longer for width.
class Reverb {
  public:
    // roomSize and damping in 0..1.
    Reverb(float roomSize, float damping);

    // Returns the wet signal only.
    void Process(float inLeft, float inRight, float& outLeft, float& outRight);

  private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t index = 0;
        float store = 0.0f;
        float Process(float input, float feedback, float damp);
    };
    struct Allpass {
        std::vector<float> buffer;
        std::size_t index = 0;
        float Process(float input);
    };

    float feedback;
    float damp;
    std::array<Comb, 8> combsLeft;
    std::array<Comb, 8> combsRight;
    std::array<Allpass, 4> allpassesLeft;
    std::array<Allpass, 4> allpassesRight;
};

} // namespace velmora::audiogen
