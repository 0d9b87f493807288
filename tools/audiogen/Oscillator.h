#pragma once

#include <cmath>
#include <numbers>

#include "audiogen/Wave.h"

namespace velmora::audiogen {

// sin(2 pi x) for x in cycles, by a polynomial after folding into a quarter cycle: within 4e-6 of
// std::sin and several times faster, which matters with dozens of sines per sample.
inline double SineCycles(double cycles) {
    // truncation is far cheaper than std::floor on baseline x86-64
    double x = cycles - static_cast<double>(static_cast<long long>(cycles));
    if (x > 0.5) {
        x -= 1.0;
    } else if (x < -0.5) {
        x += 1.0;
    }
    if (x > 0.25) {
        x = 0.5 - x;
    } else if (x < -0.25) {
        x = -0.5 - x;
    }
    const double y = 2.0 * std::numbers::pi * x;
    const double y2 = y * y;
    return y * (1.0 + y2 * (-1.0 / 6.0 + y2 * (1.0 / 120.0 + y2 * (-1.0 / 5040.0 + y2 * (1.0 / 362880.0)))));
}

// Phase accumulator with band-limited (polyBLEP) saw and pulse shapes, so high notes do not alias.
class Oscillator {
  public:
    explicit Oscillator(double startPhase = 0.0) : phase(startPhase - std::floor(startPhase)) {}

    float Sine(double hz) { return static_cast<float>(SineCycles(Advance(hz))); }

    float Saw(double hz) {
        const double dt = hz / SampleRate;
        const double p = Advance(hz);
        return static_cast<float>(2.0 * p - 1.0 - Blep(p, dt));
    }

    float Pulse(double hz, double width = 0.5) {
        const double dt = hz / SampleRate;
        const double p = Advance(hz);
        double v = p < width ? 1.0 : -1.0;
        v += Blep(p, dt);
        double shifted = p + 1.0 - width;
        if (shifted >= 1.0) {
            shifted -= 1.0;
        }
        v -= Blep(shifted, dt);
        return static_cast<float>(v);
    }

    float Triangle(double hz) {
        const double p = Advance(hz);
        return static_cast<float>(4.0 * std::abs(p - 0.5) - 1.0);
    }

    double Phase() const { return phase; }

  private:
    // Returns the phase of this sample and moves on to the next.
    double Advance(double hz) {
        const double current = phase;
        phase += hz / SampleRate;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
        }
        return current;
    }

    static double Blep(double t, double dt) {
        if (dt <= 0.0) {
            return 0.0;
        }
        if (t < dt) {
            const double x = t / dt;
            return x + x - x * x - 1.0;
        }
        if (t > 1.0 - dt) {
            const double x = (t - 1.0) / dt;
            return x * x + x + x + 1.0;
        }
        return 0.0;
    }

    double phase;
};

} // namespace velmora::audiogen
