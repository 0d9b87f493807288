/*
 * Mixes both inputs to mono, feeds that to parallel combs and passes each channel's sum through
 * allpasses in series. The two sides differ only in delay length. The constructor has to size the
 * buffers first, because the Process methods index them and wrap by their size. Delay contents
 * persist between calls, so samples must arrive in order.
 */
#include "audiogen/Reverb.h"

namespace velmora::audiogen {

namespace {

// Mutually prime delay lengths (samples at 44.1 kHz) so the combs' echoes do not pile up.
constexpr std::array<std::size_t, 8> CombLengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<std::size_t, 4> AllpassLengths{556, 441, 341, 225};
constexpr std::size_t StereoSpread = 23;
constexpr float InputGain = 0.015f;

} // namespace

// Reading before writing makes the delay equal to the full buffer length. The low-pass in store
// sits inside the feedback path, so its damping builds up with each trip round.
float Reverb::Comb::Process(float input, float feedbackGain, float dampAmount) {
    const float output = buffer[index];
    store = output * (1.0f - dampAmount) + store * dampAmount;
    buffer[index] = input + store * feedbackGain;
    index = (index + 1) % buffer.size();
    return output;
}

float Reverb::Allpass::Process(float input) {
    const float delayed = buffer[index];
    buffer[index] = input + delayed * 0.5f;
    index = (index + 1) % buffer.size();
    return delayed - input;
}

Reverb::Reverb(float roomSize, float damping) : feedback(0.7f + 0.28f * roomSize), damp(0.4f * damping) {
    for (std::size_t i = 0; i < CombLengths.size(); ++i) {
        combsLeft[i].buffer.assign(CombLengths[i], 0.0f);
        combsRight[i].buffer.assign(CombLengths[i] + StereoSpread, 0.0f);
    }
    for (std::size_t i = 0; i < AllpassLengths.size(); ++i) {
        allpassesLeft[i].buffer.assign(AllpassLengths[i], 0.0f);
        allpassesRight[i].buffer.assign(AllpassLengths[i] + StereoSpread, 0.0f);
    }
}

void Reverb::Process(float inLeft, float inRight, float& outLeft, float& outRight) {
    const float input = (inLeft + inRight) * InputGain;
    float left = 0.0f;
    float right = 0.0f;
    for (std::size_t i = 0; i < combsLeft.size(); ++i) {
        left += combsLeft[i].Process(input, feedback, damp);
        right += combsRight[i].Process(input, feedback, damp);
    }
    for (std::size_t i = 0; i < allpassesLeft.size(); ++i) {
        left = allpassesLeft[i].Process(left);
        right = allpassesRight[i].Process(right);
    }
    outLeft = left;
    outRight = right;
}

} // namespace velmora::audiogen
