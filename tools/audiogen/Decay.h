#pragma once

#include <cmath>

#include "audiogen/Wave.h"

namespace velmora::audiogen {

// Exponential fall from 1 with time constant `seconds`, stepped once per sample.
class Decay {
  public:
    explicit Decay(double seconds) : factor(std::exp(-1.0 / (seconds * SampleRate))) {}
    float Next() {
        const double current = level;
        level *= factor;
        return static_cast<float>(current);
    }

  private:
    double factor;
    double level = 1.0;
};

} // namespace velmora::audiogen
