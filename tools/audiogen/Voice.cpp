/*
 * Renders one note of a chosen instrument into a stereo buffer of samples. The entry point seeds a
 * random generator, hands over to the renderer for the voice's kind and ramps the end of the
 * result to zero. A renderer first fixes the buffer length, from its envelope for pitched sounds
 * or from a fixed time for drums, then fills it by multiplying oscillators or noise by levels that
 * advance once a sample. Oscillators, filters and levels are created anew for each note, so notes
 * do not affect one another and the same voice, arguments and seed give the same samples.
 */
#include "audiogen/Voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "audiogen/Decay.h"
#include "audiogen/Envelope.h"
#include "audiogen/Filter.h"
#include "audiogen/Oscillator.h"
#include "audiogen/Random.h"
#include "audiogen/Wave.h"

namespace velmora::audiogen {

namespace {

// Modulation indices below are in radians, while SineCycles counts whole cycles; dividing by this
// converts them.
constexpr double TwoPi = 2.0 * std::numbers::pi;
// Filters with moving cutoffs recompute their coefficients this often (samples).
constexpr std::size_t ControlRate = 8;

// Turns a detune into a frequency ratio, 1200 cents being an octave. For example -13 cents gives
// about 0.9925, and 0 gives exactly 1.
double Cents(double cents) {
    return std::pow(2.0, cents / 1200.0);
}

double Seconds(std::size_t frame) {
    return static_cast<double>(frame) / SampleRate;
}

// Rounds down to whole frames and expects a time that is not negative.
std::size_t FramesOf(double seconds) {
    return static_cast<std::size_t>(seconds * SampleRate);
}

// Both sides get the same length, which the renderers rely on when they loop over the left side
// and write to both.
Fragment Silence(std::size_t frames) {
    Fragment out;
    out.left.assign(frames, 0.0f);
    out.right.assign(frames, 0.0f);
    return out;
}

// Ramps the last couple of milliseconds to zero, so a note cut at its render length cannot click.
void EndSmoothly(Fragment& f) {
    // Short notes are ramped over their whole length. An empty fragment gives a length of 0, so
    // the loop and its division are skipped.
    const std::size_t length = std::min<std::size_t>(f.left.size(), 96);
    const std::size_t start = f.left.size() - length;
    for (std::size_t i = 0; i < length; ++i) {
        // The gain goes from 95/96 down to exactly 0 on the last sample.
        const float gain = static_cast<float>(length - 1 - i) / static_cast<float>(length);
        f.left[start + i] *= gain;
        f.right[start + i] *= gain;
    }
}

// Vibrato that fades in after `delay` seconds, as a frequency ratio.
double Vibrato(double t, double delay, double semitones, double rate) {
    // The clamp holds the depth at zero until the delay has passed and then raises it over a
    // quarter of a second: with a delay of 0.2 s, half the depth is reached at 0.325 s. Short
    // notes therefore stay steady.
    const double depth = semitones * std::clamp((t - delay) / 0.25, 0.0, 1.0);
    return 1.0 + depth * (std::numbers::ln2 / 12.0) * SineCycles(rate * t);
}

// A stack of detuned saws per side through a lowpass whose cutoff the caller moves.
template <std::size_t Count> struct SawStack {
    std::array<Oscillator, Count> left;
    std::array<Oscillator, Count> right;
    // These two hold frequency ratios, not cents, once the constructor has run, so the power
    // function is not needed for every sample.
    std::array<double, Count> centsLeft;
    std::array<double, Count> centsRight;

    SawStack(const std::array<double, Count>& detuneLeft, const std::array<double, Count>& detuneRight,
             Random& rng)
        : centsLeft(detuneLeft), centsRight(detuneRight) {
        for (std::size_t i = 0; i < Count; ++i) {
            // Random start phases keep the saws from lining up into one sharp spike at the start.
            // The draws alternate between left and right, and changing their order changes the
            // sound of every seed.
            left[i] = Oscillator(rng.Unit());
            right[i] = Oscillator(rng.Unit());
            centsLeft[i] = Cents(detuneLeft[i]);
            centsRight[i] = Cents(detuneRight[i]);
        }
    }

    // Steps every oscillator by one sample, so call it exactly once per frame. The pitch may
    // differ from call to call, which is how vibrato gets in.
    std::array<float, 2> Next(double hz) {
        float l = 0.0f;
        float r = 0.0f;
        for (std::size_t i = 0; i < Count; ++i) {
            l += left[i].Saw(hz * centsLeft[i]);
            r += right[i].Saw(hz * centsRight[i]);
        }
        // Dividing by the count keeps the level in the same range however many saws are stacked.
        return {l / static_cast<float>(Count), r / static_cast<float>(Count)};
    }
};

// A bright lead whose filter opens at the attack and then settles. Velocity acts twice, on the
// volume and on how far the filter opens, so soft notes are also duller.
Fragment SuperSaw(const Voice& v, double hz, double gate, float velocity, Random& rng) {
    Envelope amp(0.006, 0.3 * v.decay, 0.72, 0.12, gate);
    Fragment out = Silence(amp.Frames());
    // The two sides use different detunes, so their saws drift apart and the sound becomes wide.
    SawStack<3> stack({-13.0, 0.0, 7.0}, {-6.0, 1.0, 14.0}, rng);
    Oscillator sub(rng.Unit());
    Filter filterLeft;
    Filter filterRight;
    Decay sweep(0.22 * v.decay);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const float env = amp.Next();
        // The sweep is read on every sample, although the cutoff uses it only on every eighth,
        // because reading it is what moves it forward.
        const float sweepLevel = sweep.Next();
        if (i % ControlRate == 0) {
            // Part of the cutoff follows the note so that high notes are not muffled. At 440 Hz
            // with brightness and velocity 1 it goes from 1100 + 5600 = 6700 Hz down to 2500 Hz.
            const double cutoff = hz * 2.5 + v.brightness * (1400.0 + 4200.0 * velocity * sweepLevel);
            filterLeft.Set(cutoff, 0.9);
            filterRight.Set(cutoff, 0.9);
        }
        const double pitch = hz * Vibrato(t, 0.2, 0.15, 5.3);
        const auto [l, r] = stack.Next(pitch);
        // a square an octave down gives the lead body
        const float body = 0.25f * sub.Pulse(pitch * 0.5, 0.5);
        // The same octave-down square feeds both filters, so the low end stays in the centre while
        // the saws spread.
        out.left[i] = 0.45f * env * velocity * filterLeft.Low(l + body);
        out.right[i] = 0.45f * env * velocity * filterRight.Low(r + body);
    }
    return out;
}

// Two pulse waves, 5 cents flat on the left and 5 cents sharp on the right, over a triangle at the
// true pitch. The filter is fixed here; the movement comes from the pulse width and the late
// vibrato.
Fragment ChipLead(const Voice& v, double hz, double gate, float velocity, Random& rng) {
    Envelope amp(0.003, 0.16 * v.decay, 0.62, 0.08, gate);
    Fragment out = Silence(amp.Frames());
    Oscillator pulseLeft(rng.Unit());
    Oscillator pulseRight(rng.Unit());
    Oscillator tri(rng.Unit());
    Filter filterLeft;
    Filter filterRight;
    filterLeft.Set(5500.0 * v.brightness, 1.1);
    filterRight.Set(5500.0 * v.brightness, 1.1);
    const double detuneLeft = Cents(-5.0);
    const double detuneRight = Cents(5.0);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const float env = amp.Next();
        const double pitch = hz * Vibrato(t, 0.16, 0.2, 5.8);
        // The width drifts between 0.17 and 0.33 a little under once a second, which slowly
        // changes the overtones without touching the pitch.
        const double width = 0.25 + 0.08 * SineCycles(0.9 * t);
        const float triangle = 0.5f * tri.Triangle(pitch);
        const float l = pulseLeft.Pulse(pitch * detuneLeft, width) + triangle;
        const float r = pulseRight.Pulse(pitch * detuneRight, width) + triangle;
        out.left[i] = 0.3f * env * velocity * filterLeft.Low(l);
        out.right[i] = 0.3f * env * velocity * filterRight.Low(r);
    }
    return out;
}

// Like the saw lead but short: the volume falls to a low sustain and the filter closes faster than
// that, so the note turns dull before it turns quiet.
Fragment Pluck(const Voice& v, double hz, double gate, float velocity, Random& rng) {
    Envelope amp(0.002, 0.22 * v.decay, 0.2, 0.12, gate);
    Fragment out = Silence(amp.Frames());
    SawStack<3> stack({-11.0, 0.0, 8.0}, {-7.0, 3.0, 12.0}, rng);
    Filter filterLeft;
    Filter filterRight;
    Decay sweep(0.1 * v.decay);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const float env = amp.Next();
        const float sweepLevel = sweep.Next();
        if (i % ControlRate == 0) {
            // The lowest cutoff stays 300 Hz above the note, so the fundamental survives when the
            // filter has closed. At 440 Hz, full velocity and brightness 1 it falls from 6240 Hz
            // to 740 Hz.
            const double cutoff = 300.0 + hz + v.brightness * 5500.0 * velocity * sweepLevel;
            filterLeft.Set(cutoff, 1.0);
            filterRight.Set(cutoff, 1.0);
        }
        const auto [l, r] = stack.Next(hz);
        out.left[i] = 0.55f * env * velocity * filterLeft.Low(l);
        out.right[i] = 0.55f * env * velocity * filterRight.Low(r);
    }
    return out;
}

// A slow swell with a long release, so the buffer runs well past the gate and following chords can
// melt into each other.
Fragment Pad(const Voice& v, double hz, double gate, float velocity, Random& rng) {
    Envelope amp(0.4, 1.5 * v.decay, 0.75, 0.9, gate);
    Fragment out = Silence(amp.Frames());
    SawStack<3> stack({-17.0, -5.0, 9.0}, {-10.0, 4.0, 16.0}, rng);
    Oscillator low(rng.Unit());
    Filter filterLeft;
    Filter filterRight;
    // Each note starts its filter movement at a random point, so the notes of a chord do not open
    // and close together.
    const double lfoPhase = rng.Unit();
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const float env = amp.Next();
        if (i % ControlRate == 0) {
            // With brightness 1 the cutoff wanders between 500 and 1400 Hz above the note, taking
            // about six seconds for one round.
            const double cutoff = hz + v.brightness * (950.0 + 450.0 * SineCycles(0.17 * t + lfoPhase));
            filterLeft.Set(cutoff, 1.2);
            filterRight.Set(cutoff, 1.2);
        }
        const auto [l, r] = stack.Next(hz);
        const float warmth = 0.35f * low.Triangle(hz * 0.5);
        out.left[i] = 0.6f * env * velocity * filterLeft.Low(l + warmth);
        out.right[i] = 0.6f * env * velocity * filterRight.Low(r + warmth);
    }
    return out;
}

Fragment Brass(const Voice& v, double hz, double gate, float velocity, Random& rng) {
    Envelope amp(0.025, 0.4 * v.decay, 0.85, 0.16, gate);
    Fragment out = Silence(amp.Frames());
    SawStack<3> stack({-6.0, 0.0, 5.0}, {-4.0, 2.0, 7.0}, rng);
    Filter filterLeft;
    Filter filterRight;
    // the filter opens quickly and settles, the "blat" of a brass attack
    Envelope swell(0.04, 0.25, 0.45, 0.1, gate);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const float env = amp.Next();
        const float opening = swell.Next();
        if (i % ControlRate == 0) {
            // The opening is a multiple of the note's frequency, so the attack has much the same
            // colour at each pitch. At 440 Hz with velocity and brightness 1 the cutoff peaks at
            // 200 + 440 * 6.2 = 2928 Hz and settles near 1718 Hz when the swell is at 0.45.
            const double cutoff = 200.0 + hz * (1.2 + 5.0 * v.brightness * velocity * opening);
            filterLeft.Set(cutoff, 1.0);
            filterRight.Set(cutoff, 1.0);
        }
        const auto [l, r] = stack.Next(hz * Vibrato(t, 0.25, 0.12, 5.0));
        out.left[i] = 0.55f * env * velocity * filterLeft.Low(l);
        out.right[i] = 0.55f * env * velocity * filterRight.Low(r);
    }
    return out;
}

// A driven bass, the same on both sides so that low notes stay centred.
Fragment Bass(const Voice& v, double hz, double gate, float velocity, Random& rng) {
    Envelope amp(0.002, 0.3 * v.decay, 0.65, 0.04, gate);
    Fragment out = Silence(amp.Frames());
    Oscillator saw(rng.Unit());
    Oscillator square(rng.Unit());
    Oscillator sine(rng.Unit());
    Filter filter;
    Decay sweep(0.09 * v.decay);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const float env = amp.Next();
        const float sweepLevel = sweep.Next();
        if (i % ControlRate == 0) {
            filter.Set(100.0 + hz * 2.0 + v.brightness * 1900.0 * velocity * sweepLevel, 0.8);
        }
        const float raw = 0.6f * saw.Saw(hz) + 0.3f * square.Pulse(hz, 0.5);
        // The sine bypasses the filter, so the fundamental keeps its strength while the sweep
        // closes over the saw and square.
        const float shaped = filter.Low(raw) + 0.55f * sine.Sine(hz);
        // Dividing by the drive keeps quiet signals at their own level and limits loud ones to
        // 0.625. It happens before the envelope, so the grit does not fade with the note.
        const float driven = std::tanh(1.6f * shaped) / 1.6f;
        out.left[i] = env * velocity * driven;
        out.right[i] = out.left[i];
    }
    return out;
}

// Mostly a plain sine, with a little filtered triangle so the note can still be heard on small
// speakers. Brightness moves only the triangle's filter.
Fragment SoftBass(const Voice& v, double hz, double gate, float velocity, Random& rng) {
    Envelope amp(0.008, 0.5 * v.decay, 0.6, 0.12, gate);
    Fragment out = Silence(amp.Frames());
    Oscillator sine(rng.Unit());
    Oscillator tri(rng.Unit());
    Filter filter;
    filter.Set(700.0 * v.brightness, 1.4);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const float env = amp.Next();
        const float s = sine.Sine(hz) + 0.3f * filter.Low(tri.Triangle(hz));
        out.left[i] = 0.8f * env * velocity * s;
        out.right[i] = out.left[i];
    }
    return out;
}

Fragment EPiano(const Voice& v, double hz, double gate, float velocity, Random& rng) {
    // This envelope only opens and releases the note, since it holds at 1 in between; the natural
    // fading comes from the body decay multiplied in below. The gate still sets the buffer length.
    Envelope hold(0.003, 1.0, 1.0, 0.22, gate);
    Fragment out = Silence(hold.Frames());
    const double detuneLeft = hz * Cents(-2.5);
    const double detuneRight = hz * Cents(2.5);
    const double tremoloPhase = rng.Unit();
    // The 14th harmonic is left out from about 1143 Hz upwards, where it would reach 16 kHz and
    // come near the range a sampled signal can no longer hold. A note at 440 Hz puts it at 6160
    // Hz.
    const bool tine = hz * 14.0 < 16000.0;
    Decay body(1.5 * v.decay);
    Decay index(0.45);
    Decay bark(0.025);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const double env = hold.Next() * body.Next();
        // The depth controls how many overtones the sine gains. At velocity and brightness 1 it
        // falls from 2.4 to 0.2 radians, so hard notes bite and then mellow. Carrier and modulator
        // share one frequency, which keeps the overtones harmonic.
        const double modIndex = (0.5 + 1.7 * velocity * v.brightness) * index.Next() + 0.2;
        // Read on every note, with or without the tine, to keep the loop simple.
        const double barkLevel = bark.Next();
        const double l = SineCycles(detuneLeft * t + modIndex / TwoPi * SineCycles(detuneLeft * t));
        const double r = SineCycles(detuneRight * t + modIndex / TwoPi * SineCycles(detuneRight * t));
        const double tineLevel = tine ? 0.12 * velocity * barkLevel * SineCycles(hz * 14.0 * t) : 0.0;
        // The tremolo is added on one side and taken away on the other, so the note sways between
        // the speakers by 18% while the overall level stays about even.
        const double tremolo = 0.18 * SineCycles(4.2 * t + tremoloPhase);
        out.left[i] = static_cast<float>(0.5 * velocity * env * (l + tineLevel) * (1.0 + tremolo));
        out.right[i] = static_cast<float>(0.5 * velocity * env * (r + tineLevel) * (1.0 - tremolo));
    }
    EndSmoothly(out);
    return out;
}

// Takes no random numbers, so a given note sounds the same with any seed. The modulator runs at
// 3.5 times the note, and the partials this creates fall between the harmonics, which gives the
// bell its clang.
Fragment Bell(const Voice& v, double hz, double gate, float velocity, Random&) {
    const double ring = 1.8 * v.decay;
    Envelope hold(0.002, 1.0, 1.0, 0.5, gate);
    // A very long gate cannot stretch the buffer past six ring times, 10.8 s at decay 1, after
    // which there is little left to hear.
    Fragment out = Silence(std::min(hold.Frames(), FramesOf(ring * 6.0)));
    const double left = hz * Cents(-1.5);
    const double right = hz * Cents(1.5);
    Decay body(ring);
    Decay index(0.35);
    Decay shimmer(0.15);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const double env = hold.Next() * body.Next();
        const double modIndex = (0.4 + 2.2 * velocity * v.brightness) * index.Next() + 0.15;
        // One more partial off the harmonic series, shared by both sides and gone soon after the
        // strike.
        const double sparkle = 0.12 * shimmer.Next() * SineCycles(hz * 2.76 * t);
        const double l = SineCycles(left * t + modIndex / TwoPi * SineCycles(left * 3.5 * t)) + sparkle;
        const double r = SineCycles(right * t + modIndex / TwoPi * SineCycles(right * 3.5 * t)) + sparkle;
        out.left[i] = static_cast<float>(0.45 * velocity * env * l);
        out.right[i] = static_cast<float>(0.45 * velocity * env * r);
    }
    EndSmoothly(out);
    return out;
}

// A struck bar made of three sines: the note itself rings on while the two upper partials fade
// within the first moments and serve as the hit. It is fully determined by its arguments and uses
// no random numbers.
Fragment Mallet(const Voice& v, double hz, double gate, float velocity, Random&) {
    const double ring = 0.55 * v.decay;
    Envelope hold(0.0015, 1.0, 1.0, 0.15, gate);
    Fragment out = Silence(std::min(hold.Frames(), FramesOf(ring * 7.0)));
    // Upper partials are dropped when they would reach 18 kHz, so they cannot fold back as false
    // low tones. The first goes at about 4511 Hz and the second at about 1818 Hz.
    const double fourth = hz * 3.99 < 18000.0 ? 0.25 : 0.0;
    const double tenth = hz * 9.9 < 18000.0 ? 0.06 * v.brightness : 0.0;
    Decay body(ring);
    Decay upper(0.09);
    Decay click(0.02);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const double s = SineCycles(hz * t) * body.Next() +
                         fourth * SineCycles(hz * 3.99 * t) * upper.Next() +
                         tenth * SineCycles(hz * 9.9 * t) * click.Next();
        // The envelope is read once per frame here and the result copied to the right; reading it
        // again for that side would run the note at double speed.
        out.left[i] = static_cast<float>(0.6 * velocity * hold.Next() * s);
        out.right[i] = out.left[i];
    }
    EndSmoothly(out);
    return out;
}

Fragment Arp(const Voice& v, double hz, double gate, float velocity, Random& rng) {
    // The sustain is zero, so the note dies away by itself however long it is held.
    Envelope amp(0.001, 0.11 * v.decay, 0.0, 0.05, gate);
    // Because nothing is left to hear after the decay, the buffer is capped at 0.8 s times the
    // decay, which saves work on long gates.
    Fragment out = Silence(std::min(amp.Frames(), FramesOf(0.8 * v.decay)));
    Oscillator left(rng.Unit());
    Oscillator right(rng.Unit());
    Filter filterLeft;
    Filter filterRight;
    Decay sweep(0.06 * v.decay);
    const double hzLeft = hz * Cents(-4.0);
    const double hzRight = hz * Cents(4.0);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const float env = amp.Next();
        const float sweepLevel = sweep.Next();
        if (i % ControlRate == 0) {
            // Velocity is left out of the cutoff here, so soft and hard notes keep the same colour
            // and differ only in volume.
            const double cutoff = 500.0 + hz + v.brightness * 4000.0 * sweepLevel;
            filterLeft.Set(cutoff, 1.0);
            filterRight.Set(cutoff, 1.0);
        }
        out.left[i] = 0.5f * env * velocity * filterLeft.Low(left.Pulse(hzLeft, 0.5));
        out.right[i] = 0.5f * env * velocity * filterRight.Low(right.Pulse(hzRight, 0.5));
    }
    EndSmoothly(out);
    return out;
}

// The drums take no pitch or gate: their tuning is fixed and the decay setting scales their
// length.
Fragment Kick(const Voice& v, float velocity, Random& rng) {
    Fragment out = Silence(FramesOf(0.45 * v.decay));
    Filter clickFilter;
    clickFilter.Set(3500.0, 1.0);
    double phase = 0.0;
    Decay pitch(0.035);
    Decay snap(0.006);
    Decay body(0.26 * v.decay);
    Decay click(0.003);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        // Two falls are stacked, a very fast one for the snap and a slower one for the punch. With
        // both at 1 the pitch is 46 + 115 + 70 = 231 Hz, and it ends near 46 Hz.
        const double hz = 46.0 + 115.0 * pitch.Next() + 70.0 * snap.Next();
        // The phase is accumulated because the pitch moves; frequency times time would give the
        // wrong pitch during the drop.
        phase += hz / SampleRate;
        const double attack = std::min(1.0, t / 0.0008);
        const double tone = SineCycles(phase) * body.Next() * attack;
        const double tick = 0.25 * v.brightness * clickFilter.Band(rng.Bipolar()) * click.Next();
        // Dividing by tanh(1.8), about 0.947, maps an input of 1 back to 1, so the drive adds
        // weight without lowering the peak.
        out.left[i] = static_cast<float>(velocity * std::tanh(1.8 * (tone + tick)) / std::tanh(1.8));
        out.right[i] = out.left[i];
    }
    EndSmoothly(out);
    return out;
}

Fragment Snare(const Voice& v, float velocity, Random& rng) {
    Fragment out = Silence(FramesOf(0.32 * v.decay));
    Filter noiseBand;
    noiseBand.Set(3200.0 * v.brightness, 0.9);
    Filter noiseHigh;
    noiseHigh.Set(900.0, 1.4);
    Decay toneLow(0.05);
    Decay toneHigh(0.03);
    Decay noise(0.11 * v.decay);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const double attack = std::min(1.0, t / 0.0006);
        const double tone =
            0.55 * SineCycles(185.0 * t) * toneLow.Next() + 0.3 * SineCycles(330.0 * t) * toneHigh.Next();
        // Band-passed noise gives the snare its colour and a little raw noise its air. The
        // high-pass then clears the lows so that the two tones at 185 and 330 Hz carry the body
        // alone.
        const float hiss = noiseHigh.High(noiseBand.Band(rng.Bipolar()) * 2.0f + 0.3f * rng.Bipolar());
        out.left[i] = static_cast<float>(velocity * attack * (tone + 0.9 * hiss * noise.Next()));
        out.right[i] = out.left[i];
    }
    EndSmoothly(out);
    return out;
}

Fragment Clap(const Voice& v, float velocity, Random& rng) {
    Fragment out = Silence(FramesOf(0.35 * v.decay));
    Filter band;
    band.Set(1300.0 * v.brightness, 0.7);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        // three quick hand hits, then the room
        double env = 0.0;
        for (const double hit : {0.0, 0.011, 0.022}) {
            if (t >= hit) {
                // The largest level wins instead of the sum, so overlapping hits do not grow
                // louder. With 11 ms between hits and a 6 ms decay, the level drops to about 0.16
                // before the next one, which keeps them apart to the ear.
                env = std::max(env, std::exp(-(t - hit) / 0.006));
            }
        }
        if (t >= 0.03) {
            // The room enters at 0.7 when the last hit has fallen to about 0.26, and only this
            // part follows the decay setting, so the hits keep their timing.
            env = std::max(env, 0.7 * std::exp(-(t - 0.03) / (0.12 * v.decay)));
        }
        // Softens just the first half millisecond; the later hits keep their hard edge.
        env *= std::min(1.0, t / 0.0005);
        out.left[i] = static_cast<float>(1.6 * velocity * env * band.Band(rng.Bipolar()));
        out.right[i] = out.left[i];
    }
    EndSmoothly(out);
    return out;
}

// The six detuned squares of a classic drum machine's cymbals, for a metallic edge.
float Metal(std::array<Oscillator, 6>& squares, double tune) {
    // The frequencies share no simple ratio, so the mix has no clear pitch. The tune moves them
    // all together: 1.7 for the hats spans about 349 to 1360 Hz, and 2.3 for the crash about 472
    // to 1840 Hz. The squares come in by reference because their phases must carry on from sample
    // to sample.
    constexpr std::array<double, 6> Partials{205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    float sum = 0.0f;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        sum += squares[i].Pulse(Partials[i] * tune, 0.5);
    }
    return sum / 6.0f;
}

// Serves both the closed and the open hat. The ring is scaled by the decay setting in here, while
// the length must arrive already scaled.
Fragment Hat(const Voice& v, float velocity, Random& rng, double ring, double length) {
    Fragment out = Silence(FramesOf(length));
    std::array<Oscillator, 6> squares;
    for (Oscillator& o : squares) {
        o = Oscillator(rng.Unit());
    }
    Filter high;
    high.Set(7500.0 * v.brightness, 1.2);
    Filter air;
    air.Set(9000.0, 1.4);
    Decay env(ring * v.decay);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const double attack = std::min(1.0, t / 0.0005);
        // The squares lie well below this high-pass, so what comes through is mainly their upper
        // overtones, a sizzle rather than a chord.
        const float s = high.High(Metal(squares, 1.7)) + 0.5f * air.High(rng.Bipolar());
        out.left[i] = static_cast<float>(0.9 * velocity * attack * env.Next() * s);
        out.right[i] = out.left[i];
    }
    EndSmoothly(out);
    return out;
}

Fragment Shaker(const Voice& v, float velocity, Random& rng) {
    Fragment out = Silence(FramesOf(0.14 * v.decay));
    Filter left;
    Filter right;
    left.Set(6500.0 * v.brightness, 1.0);
    right.Set(6500.0 * v.brightness, 1.0);
    Decay fall(0.04 * v.decay);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        // The fall is not read during the 12 ms rise, so it starts from the top once the rise is
        // complete. Reading it from the first sample would lower the peak.
        const double env = std::min(1.0, t / 0.012) * (t < 0.012 ? 1.0 : fall.Next());
        out.left[i] = static_cast<float>(velocity * env * left.Band(rng.Bipolar()));
        // Each side draws its own noise, which makes the shaker wide instead of a point in the
        // middle.
        out.right[i] = static_cast<float>(velocity * env * right.Band(rng.Bipolar()));
    }
    EndSmoothly(out);
    return out;
}

Fragment Crash(const Voice& v, float velocity, Random& rng) {
    Fragment out = Silence(FramesOf(2.6 * v.decay));
    std::array<Oscillator, 6> squares;
    for (Oscillator& o : squares) {
        o = Oscillator(rng.Unit());
    }
    Filter left;
    Filter right;
    left.Set(5000.0 * v.brightness, 1.0);
    // The right side is set slightly higher than the left for a little more width.
    right.Set(5200.0 * v.brightness, 1.0);
    Decay env(0.75 * v.decay);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const double level = velocity * std::min(1.0, t / 0.001) * env.Next();
        // The metal is worked out once and shared, since calling it for each side would advance
        // the squares twice per frame and raise their pitch. Only the noise differs between the
        // sides.
        const float metal = 0.6f * Metal(squares, 2.3);
        out.left[i] = static_cast<float>(0.6 * level * left.High(rng.Bipolar() + metal));
        out.right[i] = static_cast<float>(0.6 * level * right.High(rng.Bipolar() + metal));
    }
    EndSmoothly(out);
    return out;
}

// A very short click: a fixed 1650 Hz tone with a burst of noise that fades in half the time.
Fragment Rim(const Voice& v, float velocity, Random& rng) {
    Fragment out = Silence(FramesOf(0.08 * v.decay));
    Filter band;
    band.Set(2500.0, 1.0);
    Decay tone(0.012);
    Decay noise(0.006);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double t = Seconds(i);
        const double attack = std::min(1.0, t / 0.0004);
        const double s =
            0.7 * SineCycles(1650.0 * t) * tone.Next() + 0.6 * band.Band(rng.Bipolar()) * noise.Next();
        out.left[i] = static_cast<float>(velocity * attack * s);
        out.right[i] = out.left[i];
    }
    EndSmoothly(out);
    return out;
}

} // namespace

// The seed decides the start phases and the noise, so repeated hits can be varied by changing it.
// Hz and gate matter only to the pitched kinds.
Fragment Voice::Render(double hz, double gate, float velocity, std::uint64_t seed) const {
    Random rng(seed);
    Fragment out;
    switch (kind) {
    case VoiceKind::SuperSaw:
        out = SuperSaw(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::ChipLead:
        out = ChipLead(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::Pluck:
        out = Pluck(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::Pad:
        out = Pad(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::Brass:
        out = Brass(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::Bass:
        out = Bass(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::SoftBass:
        out = SoftBass(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::EPiano:
        out = EPiano(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::Bell:
        out = Bell(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::Mallet:
        out = Mallet(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::Arp:
        out = Arp(*this, hz, gate, velocity, rng);
        break;
    case VoiceKind::Kick:
        out = Kick(*this, velocity, rng);
        break;
    case VoiceKind::Snare:
        out = Snare(*this, velocity, rng);
        break;
    case VoiceKind::Clap:
        out = Clap(*this, velocity, rng);
        break;
    case VoiceKind::ClosedHat:
        // Closed and open hats differ only in ring and length. The length, unlike the ring, is
        // multiplied by the decay here because Hat uses it as given.
        out = Hat(*this, velocity, rng, 0.03, 0.18 * decay);
        break;
    case VoiceKind::OpenHat:
        out = Hat(*this, velocity, rng, 0.2, 1.0 * decay);
        break;
    case VoiceKind::Shaker:
        out = Shaker(*this, velocity, rng);
        break;
    case VoiceKind::Crash:
        out = Crash(*this, velocity, rng);
        break;
    case VoiceKind::Rim:
        out = Rim(*this, velocity, rng);
        break;
    }
    // Covers the kinds that do not ramp their own end. For those that do, the second pass only
    // makes the ramp steeper, and the last sample is still zero.
    EndSmoothly(out);
    return out;
}

} // namespace velmora::audiogen
