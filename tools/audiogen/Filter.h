/*
 * Splits a signal into low, band and high outputs that share one pair of state values. Set turns
 * cutoff and resonance into coefficients and leaves that state alone, so it can be called between
 * samples. It must run before the first Process, since the coefficients start at zero.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audiogen/Wave.h"

namespace velmora::audiogen {

// State-variable filter (topology-preserving transform): stable while its cutoff moves every sample.
class Filter {
  public:
    struct Outputs {
        float low;
        float band;
        float high;
    };

    // resonance is 1/Q: 1.4 is gentle, 0.3 rings.
    void Set(double hz, double resonance) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff stops
        // at 0.45 of it.
        const double limited = std::clamp(hz, 10.0, SampleRate * 0.45);
        const double g = std::tan(std::numbers::pi * limited / SampleRate);
        k = resonance;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    Outputs Process(float input) {
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(input - k * v1 - v2)};
    }

    // Low, Band and High each advance the state by one sample, so call just one per input, or
    // Process when several outputs are needed.
    float Low(float input) { return Process(input).low; }
    float Band(float input) { return Process(input).band; }
    float High(float input) { return Process(input).high; }

  private:
    double k = 1.4;
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;
    double ic1 = 0.0;
    double ic2 = 0.0;
};

} // namespace velmora::audiogen
