#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "audiogen/Wave.h"

namespace velmora::audiogen {

// Attack-decay-sustain-release envelope stepped once per sample. Attack is linear from silence; decay
// and release are exponential with the given time constants (seconds to fall to 37%).
class Envelope {
  public:
    Envelope(double attack, double decay, double sustain, double release, double gate)
        : attackFrames(std::max<std::size_t>(1, static_cast<std::size_t>(attack * SampleRate))),
          gateFrames(static_cast<std::size_t>(gate * SampleRate)), sustain(sustain),
          decayFactor(std::exp(-1.0 / (decay * SampleRate))),
          releaseFactor(std::exp(-1.0 / (release * SampleRate))), releaseSeconds(release), gateSeconds(gate) {
    }

    // Frames after which the release has fallen below -52 dB.
    std::size_t Frames() const {
        return gateFrames + static_cast<std::size_t>(releaseSeconds * 6.0 * SampleRate);
    }
    double Gate() const { return gateSeconds; }

    float Next() {
        if (frame < gateFrames) {
            if (frame < attackFrames) {
                level = static_cast<double>(frame) / static_cast<double>(attackFrames);
            } else {
                level = sustain + (1.0 - sustain) * decayLevel;
                decayLevel *= decayFactor;
            }
        } else {
            level *= releaseFactor;
        }
        ++frame;
        return static_cast<float>(level);
    }

  private:
    std::size_t attackFrames;
    std::size_t gateFrames;
    double sustain;
    double decayFactor;
    double releaseFactor;
    double releaseSeconds;
    double gateSeconds;
    std::size_t frame = 0;
    double level = 0.0;
    double decayLevel = 1.0;
};

} // namespace velmora::audiogen
