#pragma once

#include <cstddef>
#include <vector>

namespace velmora::audiogen {

// Ping-pong echo: each repeat alternates sides and loses some treble, like a tape echo.
class EchoDelay {
  public:
    EchoDelay(std::size_t delayFrames, float feedback, float damping)
        : left(delayFrames, 0.0f), right(delayFrames, 0.0f), feedback(feedback), damping(damping) {}

    // Returns the wet signal only.
    void Process(float inLeft, float inRight, float& outLeft, float& outRight) {
        const float delayedLeft = left[index];
        const float delayedRight = right[index];
        toneLeft += (delayedLeft - toneLeft) * (1.0f - damping);
        toneRight += (delayedRight - toneRight) * (1.0f - damping);
        left[index] = (inLeft + inRight) * 0.5f + toneRight * feedback;
        right[index] = toneLeft * feedback;
        index = (index + 1) % left.size();
        outLeft = delayedLeft;
        outRight = delayedRight;
    }

  private:
    std::vector<float> left;
    std::vector<float> right;
    float feedback;
    float damping;
    float toneLeft = 0.0f;
    float toneRight = 0.0f;
    std::size_t index = 0;
};

} // namespace velmora::audiogen
