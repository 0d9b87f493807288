/*
 * Synthesises short mono clips sample by sample from sines, oscillators, filtered noise and
 * decaying levels, with no recorded input. The simpler effects compute each sample directly in one
 * loop, while the musical ones mix whole rendered notes into the clip and then add a reverb. Both
 * kinds end in the same finishing step, which must come last because it removes offset, fades the
 * ends and sets the level. Phases are counted in cycles, not radians, and the noise comes from
 * fixed seeds, so the order of random draws is part of each sound.
 */
#include "audiogen/SoundEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "audiogen/Decay.h"
#include "audiogen/Filter.h"
#include "audiogen/Oscillator.h"
#include "audiogen/Random.h"
#include "audiogen/Reverb.h"
#include "audiogen/Score.h"
#include "audiogen/Voice.h"

namespace velmora::audiogen {

namespace {

// SineCycles takes its phase in cycles, so modulation depths given in radians are divided by this
// before they are added to a phase.
constexpr double TwoPi = 2.0 * std::numbers::pi;
constexpr double PeakDbfs = -3.0;

// Part frames are dropped, so a clip can be up to one sample shorter than asked. The time must not
// be negative, since the result is unsigned.
std::size_t FramesOf(double seconds) {
    return static_cast<std::size_t>(seconds * SampleRate);
}

double Seconds(std::size_t frame) {
    return static_cast<double>(frame) / SampleRate;
}

// Equal temperament around pitch number 69 at 440 Hz: twelve steps double the frequency, so 81
// gives 880 Hz and 57 gives 220 Hz.
double NoteHz(const char* name) {
    return 440.0 * std::pow(2.0, (Score::Pitch(name) - 69) / 12.0);
}

// Adds a rendered note, folded to mono, at `at` seconds.
void Place(Wave& into, const Fragment& note, double at, float gain) {
    const std::size_t start = FramesOf(at);
    // Samples that would land past the end of the clip are dropped, so a long note never makes the
    // clip grow. Both channels are read with one index and must have equal length.
    for (std::size_t i = 0; i < note.left.size() && start + i < into.Frames(); ++i) {
        into.left[start + i] += gain * 0.5f * (note.left[i] + note.right[i]);
    }
}

// The gate is how long the note is held, in seconds, and `at` is where it starts in the clip.
// Notes add to what is already there, so chords are built by repeated calls with the same start.
// Decay stays at 1, which leaves each voice at its own basic length.
void PlayNote(Wave& into, VoiceKind kind, const char* pitch, double at, double gate, float velocity,
              std::uint64_t seed, float brightness = 1.0f) {
    const Voice voice{.kind = kind, .brightness = brightness, .decay = 1.0f};
    Place(into, voice.Render(NoteHz(pitch), gate, velocity, seed), at, 1.0f);
}

// Adds a small room to the whole clip; the clip is long enough for the tail, and the fade-out ends it.
void AddRoom(Wave& wave, float room, float wet) {
    Reverb reverb(room, 0.5f);
    for (float& s : wave.left) {
        float left = 0.0f;
        float right = 0.0f;
        reverb.Process(s, s, left, right);
        // The dry sample stays at full strength and the room is added on top, so the level can
        // grow here. That is why this runs before Finish, which sets the peak afterwards.
        s += wet * 0.5f * (left + right);
    }
}

// Removes DC, fades both ends and sets the peak level.
Wave Finish(Wave wave, double fadeIn, double fadeOut, double peakDbfs = PeakDbfs) {
    float lastIn = 0.0f;
    float lastOut = 0.0f;
    for (float& s : wave.left) {
        // A high-pass filter with its corner near zero: with a steady input the difference term is
        // zero and the output shrinks by 0.1% a sample. The input must be saved in lastIn before s
        // is overwritten.
        const float out = s - lastIn + 0.999f * lastOut;
        lastIn = s;
        lastOut = out;
        s = out;
    }
    // Fades come after the offset removal, whose slow tail would otherwise leave the ends above or
    // below zero. Normalising comes last so that the peak is measured on the faded clip; done
    // earlier, a peak inside a fade would end up below the target.
    wave.FadeIn(fadeIn);
    wave.FadeOut(fadeOut);
    wave.NormalisePeak(peakDbfs);
    return wave;
}

} // namespace

Wave SoundEffects::ButtonClick() {
    Wave wave = Wave::Mono(FramesOf(0.07));
    Random rng(11);
    Filter tickFilter;
    tickFilter.Set(4200.0, 0.8);
    double phase = 0.0;
    Decay pitch(0.01);
    Decay tone(0.014);
    Decay tick(0.0015);
    for (std::size_t i = 0; i < wave.Frames(); ++i) {
        // The frequency is added up as a phase instead of being multiplied by time, which keeps
        // the sine continuous while its pitch slides. With the decay at 1 the pitch is 1600 Hz,
        // and it falls towards 1100 Hz.
        phase += (1100.0 + 500.0 * pitch.Next()) / SampleRate;
        const double body = SineCycles(phase) * tone.Next();
        const double edge = tickFilter.Band(rng.Bipolar()) * tick.Next();
        wave.left[i] = static_cast<float>(0.8 * body + 0.6 * edge);
    }
    return Finish(wave, 0.0007, 0.012);
}

Wave SoundEffects::CarSwitchLane() {
    const double length = 0.38;
    Wave wave = Wave::Mono(FramesOf(length));
    Random rng(23);
    Filter whooshFilter;
    Filter swishFilter;
    swishFilter.Set(5000.0, 1.2);
    Filter rumbleFilter;
    rumbleFilter.Set(420.0, 1.2);
    Oscillator rumble;
    for (std::size_t i = 0; i < wave.Frames(); ++i) {
        const double t = Seconds(i);
        const double x = t / length;
        // swells to its peak at 40% and falls away, like a car passing close
        const double env = std::pow(std::sin(std::numbers::pi * std::pow(x, 0.75)), 2.0);
        // Coefficients are refreshed only every eighth sample to save work. Sample 0 is included,
        // so the filter is set before its first use. The centre follows the swell, from 500 Hz at
        // silence to 3100 Hz at the peak.
        if (i % 8 == 0) {
            whooshFilter.Set(500.0 + 2600.0 * env, 0.7);
        }
        const double whoosh = whooshFilter.Band(rng.Bipolar());
        // The swell is applied here and again in the mix, so the swish follows its square and
        // gathers round the peak: at a swell of 0.5 it is down to 0.25. The 35 Hz flutter moves it
        // between 0.2 and 1.0.
        const double swish = swishFilter.High(rng.Bipolar()) * env * (0.6 + 0.4 * SineCycles(35.0 * t));
        const double hum = rumbleFilter.Low(rumble.Saw(110.0 - 25.0 * x));
        wave.left[i] = static_cast<float>(env * (whoosh + 0.15 * hum) + 0.3 * env * swish);
    }
    return Finish(wave, 0.004, 0.03);
}

Wave SoundEffects::CarJump() {
    const double length = 0.55;
    Wave wave = Wave::Mono(FramesOf(length));
    Random rng(37);
    Filter airFilter;
    airFilter.Set(1200.0, 1.0);
    double phase = 0.0;
    double thunkPhase = 0.0;
    Decay rise(0.1);
    Decay wobble(0.2);
    Decay twang(0.15);
    Decay body(0.18);
    Decay thunkPitch(0.03);
    Decay thunk(0.04);
    Decay air(0.05);
    for (std::size_t i = 0; i < wave.Frames(); ++i) {
        const double t = Seconds(i);
        // the spring's pitch climbs about an octave and a fifth and wobbles as it settles; it starts high
        // enough to carry on a phone's small speaker
        const double hz = 280.0 * std::pow(2.0, 1.3 * (1.0 - rise.Next())) *
                          (1.0 + 0.06 * SineCycles(16.0 * t) * wobble.Next());
        // Here hz runs from 280 Hz towards 280 * 2^1.3, about 689 Hz, so the phase has to be
        // accumulated to stay free of jumps.
        phase += hz / SampleRate;
        const double attack = std::min(1.0, t / 0.003);
        // The sine is bent by its own second harmonic, by up to 1.4 radians or about 0.22 cycles.
        // As the twang decays the tone goes from buzzy to a plain sine.
        const double boing =
            SineCycles(phase + 1.4 / TwoPi * twang.Next() * SineCycles(2.0 * phase)) * body.Next() * attack;
        // A separate phase lets the low thunk drop from about 120 Hz to 60 Hz while the spring
        // climbs.
        thunkPhase += (60.0 + 60.0 * thunkPitch.Next()) / SampleRate;
        const double low = 0.6 * SineCycles(thunkPhase) * thunk.Next();
        const double breath = 0.15 * airFilter.Band(rng.Bipolar()) * air.Next();
        wave.left[i] = static_cast<float>(boing + low + breath);
    }
    return Finish(wave, 0.002, 0.04);
}

Wave SoundEffects::CarCrash() {
    Wave wave = Wave::Mono(FramesOf(1.0));
    Random rng(41);

    // Flying debris: short bright grains scattered over the first part of the clip, fading as they go.
    struct Grain {
        std::size_t start;
        float level;
        // Each grain owns its filter, because a filter carries state from sample to sample and
        // overlapping grains have different centres.
        Filter filter;
    };
    std::vector<Grain> grains;
    for (int g = 0; g < 14; ++g) {
        // The power crowds the grains towards the start: a draw of 0.5 gives 0.06 + 0.6 * 0.354,
        // about 0.27 s. The latest start is 0.66 s, where the level is still 0.5 * (1 - 0.825),
        // about 0.09, so it never turns negative.
        const double at = 0.06 + 0.6 * std::pow(rng.Unit(), 1.5);
        Grain grain{FramesOf(at), static_cast<float>(0.5 * (1.0 - at / 0.8)), Filter()};
        grain.filter.Set(1500.0 + 4500.0 * rng.Unit(), 0.6);
        grains.push_back(grain);
    }

    // The three tables are read with one index, so they must stay in step. The frequencies are not
    // multiples of one another, which makes the ring sound like struck metal rather than a note,
    // and the higher ones are quieter and die sooner.
    constexpr std::array<double, 5> MetalHz{587.0, 873.0, 1291.0, 1720.0, 2483.0};
    constexpr std::array<double, 5> MetalLevel{0.3, 0.25, 0.2, 0.15, 0.1};
    constexpr std::array<double, 5> MetalRing{0.35, 0.25, 0.2, 0.15, 0.1};

    Filter crunchFilter;
    Filter gritFilter;
    gritFilter.Set(800.0, 1.0);
    double thumpPhase = 0.0;
    float held = 0.0f;
    int holdLeft = 0;
    Decay thumpPitch(0.04);
    Decay thump(0.18);
    Decay crunchSweep(0.25);
    Decay crunch(0.3);
    for (std::size_t i = 0; i < wave.Frames(); ++i) {
        const double t = Seconds(i);
        const double attack = std::min(1.0, t / 0.001);
        thumpPhase += (50.0 + 90.0 * thumpPitch.Next()) / SampleRate;
        const double low = SineCycles(thumpPhase) * thump.Next();

        // sample-and-hold noise sounds crunchier than plain noise
        if (holdLeft-- <= 0) {
            held = rng.Bipolar();
            // The counter is tested before it is decremented, so a draw of 0 holds the value for
            // one sample and a draw of 5 for six.
            holdLeft = static_cast<int>(rng.Next() % 6);
        }
        if (i % 8 == 0) {
            crunchFilter.Set(300.0 + 6000.0 * crunchSweep.Next(), 1.0);
        } else {
            // The sweep must step on every sample, even when its value is not needed, or it would
            // fall eight times too slowly.
            crunchSweep.Next();
        }
        const double crush = crunchFilter.Low(held) * crunch.Next();

        double metal = 0.0;
        for (std::size_t p = 0; p < MetalHz.size(); ++p) {
            metal += MetalLevel[p] * SineCycles(MetalHz[p] * t) * std::exp(-t / MetalRing[p]);
        }
        // Multiplying by low-passed noise roughens the ringing without adding noise once the ring
        // has died.
        metal *= 1.0 + 2.0 * gritFilter.Low(rng.Bipolar());

        double debris = 0.0;
        for (Grain& grain : grains) {
            // A grain lasts 40 ms, five times its 8 ms decay, so it has sunk to under 1% when it
            // is cut. The start test also keeps the unsigned subtraction below from wrapping.
            if (i >= grain.start && i < grain.start + FramesOf(0.04)) {
                const double age = Seconds(i - grain.start);
                debris += grain.level * grain.filter.Band(rng.Bipolar()) * std::exp(-age / 0.008) *
                          std::min(1.0, age / 0.0005);
            }
        }

        // Debris stays outside the shared attack because each grain ramps itself in over half a
        // millisecond.
        const double mix = attack * (0.9 * low + 0.7 * crush + 0.35 * metal) + 0.8 * debris;
        // The tanh squeezes overlapping layers into the range -1 to 1, so a pile-up becomes
        // distortion instead of one spike that would make normalising turn the rest down.
        wave.left[i] = static_cast<float>(std::tanh(1.5 * mix));
    }
    return Finish(wave, 0.001, 0.08);
}

Wave SoundEffects::CarHonk() {
    Wave wave = Wave::Mono(FramesOf(0.62));
    struct Blast {
        double start;
        double end;
    };
    constexpr std::array<Blast, 2> Blasts{{{0.0, 0.13}, {0.19, 0.58}}};
    // two horns a major third apart, as on most cars
    constexpr std::array<double, 2> HornHz{415.3, 523.3};
    // Different start phases keep the four waves from jumping together on the first sample.
    std::array<Oscillator, 2> saws{Oscillator(0.1), Oscillator(0.6)};
    std::array<Oscillator, 2> pulses{Oscillator(0.3), Oscillator(0.8)};
    Filter resonance;
    resonance.Set(1400.0, 1.0);
    Filter tone;
    tone.Set(3500.0, 1.2);
    for (std::size_t i = 0; i < wave.Frames(); ++i) {
        const double t = Seconds(i);
        double env = 0.0;
        double bend = 1.0;
        for (const Blast& blast : Blasts) {
            if (t >= blast.start && t < blast.end) {
                // Taking the larger level lets the first blast's release ring into the gap: 60 ms
                // later, when the second blast starts, it has fallen to e^-5, about 0.7%. The
                // release starts at 1, so it joins the held level without a step.
                env = std::max(env, std::min(1.0, (t - blast.start) / 0.008));
                // Each blast starts 2% flat, about 407 Hz for the lower horn, and slides up to
                // pitch within a few hundredths of a second.
                bend = 1.0 - 0.02 * std::exp(-(t - blast.start) / 0.015);
            } else if (t >= blast.end) {
                env = std::max(env, std::exp(-(t - blast.end) / 0.012));
            }
        }
        double sum = 0.0;
        for (std::size_t h = 0; h < HornHz.size(); ++h) {
            const double hz = HornHz[h] * bend;
            sum += 0.6 * saws[h].Saw(hz) + 0.4 * pulses[h].Pulse(hz, 0.4);
        }
        const double shaped =
            tone.Low(resonance.Band(static_cast<float>(sum)) * 1.5f + 0.25f * static_cast<float>(sum));
        const double tremolo = 1.0 + 0.05 * SineCycles(7.0 * t);
        // The envelope sits outside the tanh, so the distortion keeps its character while the
        // volume moves.
        wave.left[i] = static_cast<float>(env * tremolo * std::tanh(1.6 * shaped));
    }
    // a horn is a dense, steady tone: at the common peak it would sound far louder than the other effects
    return Finish(wave, 0.002, 0.02, PeakDbfs - 5.0);
}

Wave SoundEffects::CarBoost() {
    const double length = 1.3;
    Wave wave = Wave::Mono(FramesOf(length));
    Random rng(53);
    Oscillator engine;
    Oscillator engineSub;
    Oscillator whistle;
    Filter engineFilter;
    Filter whooshFilter;
    double popPhase = 0.0;
    Decay popPitch(0.02);
    Decay pop(0.06);
    for (std::size_t i = 0; i < wave.Frames(); ++i) {
        const double t = Seconds(i);
        const double x = t / length;
        // The engine speeds up quickly, then levels off: 90 Hz at the start and about 364 Hz at
        // 1.3 s.
        const double hz = 90.0 + 290.0 * (1.0 - std::exp(-t / 0.45));
        if (i % 8 == 0) {
            engineFilter.Set(600.0 + 4000.0 * std::pow(x, 0.7), 0.9);
            // Raising 12 to x moves the centre by equal musical steps, from 400 Hz through about
            // 1386 Hz halfway to 4800 Hz.
            whooshFilter.Set(400.0 * std::pow(12.0, x), 0.5);
        }
        const double motor = engineFilter.Low(engine.Saw(hz) + 0.5f * engineSub.Pulse(hz * 0.5, 0.5));
        const double whoosh = whooshFilter.Band(rng.Bipolar()) * (0.3 + 0.7 * x);
        const double turbo = whistle.Sine(1800.0 + 2600.0 * x) * x;
        popPhase += (55.0 + 80.0 * popPitch.Next()) / SampleRate;
        const double kick = SineCycles(popPhase) * pop.Next();
        // Full level holds until 65% of the clip, about 0.85 s. The squared cosine then starts at
        // 1 and reaches 0 at the end, so the two parts meet without a step.
        const double env =
            std::min(1.0, t / 0.06) *
            (x < 0.65 ? 1.0 : std::pow(std::cos((x - 0.65) / 0.35 * std::numbers::pi / 2.0), 2.0));
        // The kick is added outside the envelope, whose 60 ms rise would swallow it.
        wave.left[i] = static_cast<float>(env * (0.4 * motor + 2.0 * whoosh + 0.06 * turbo) + 0.4 * kick);
    }
    return Finish(wave, 0.003, 0.05);
}

Wave SoundEffects::Pickup() {
    Wave wave = Wave::Mono(FramesOf(0.5));
    const double first = NoteHz("B5");
    const double second = NoteHz("E6");
    // The first note is damped from this moment rather than cut, so its 8 ms release overlaps the
    // second note's attack.
    constexpr double Switch = 0.075;
    for (std::size_t i = 0; i < wave.Frames(); ++i) {
        const double t = Seconds(i);
        double s = 0.0;
        // each note: a touch of FM at the attack makes it ring like metal
        const double a1 = std::min(1.0, t / 0.001) * std::exp(-t / 0.06) *
                          (t < Switch ? 1.0 : std::exp(-(t - Switch) / 0.008));
        s += a1 * SineCycles(first * t + (1.2 * std::exp(-t / 0.04) + 0.3) / TwoPi * SineCycles(first * t));
        if (t >= Switch) {
            // The second note runs on its own clock, so its sine starts from phase zero whatever
            // the switch time is.
            const double u = t - Switch;
            const double a2 = std::min(1.0, u / 0.001) * std::exp(-u / 0.18);
            s += a2 *
                 SineCycles(second * u + (1.2 * std::exp(-u / 0.04) + 0.3) / TwoPi * SineCycles(second * u));
            s += 0.1 * a2 * std::exp(-u / 0.03) * SineCycles(second * 4.0 * u);
        }
        wave.left[i] = static_cast<float>(s);
    }
    return Finish(wave, 0.001, 0.05);
}

Wave SoundEffects::Reward() {
    Wave wave = Wave::Mono(FramesOf(0.95));
    constexpr std::array<const char*, 4> Notes{"G5", "C6", "E6", "G6"};
    for (std::size_t n = 0; n < Notes.size(); ++n) {
        // Notes start 70 ms apart but are held for 250 ms, so they pile up into a chord before the
        // last pair at 0.3 s.
        const double at = 0.07 * static_cast<double>(n);
        PlayNote(wave, VoiceKind::Mallet, Notes[n], at, 0.25, 0.9f, 100 + n);
        PlayNote(wave, VoiceKind::Bell, Notes[n], at, 0.25, 0.3f, 200 + n);
    }
    PlayNote(wave, VoiceKind::Bell, "C7", 0.3, 0.3, 0.25f, 300);
    PlayNote(wave, VoiceKind::Mallet, "C6", 0.3, 0.4, 0.5f, 301);
    AddRoom(wave, 0.6f, 0.5f);
    return Finish(wave, 0.001, 0.15);
}

Wave SoundEffects::Unlocked() {
    Wave wave = Wave::Mono(FramesOf(1.45));
    // The counter gives each note its own seed, so stacked brass notes start with different
    // oscillator phases. Adding or moving a note shifts the seeds after it and slightly changes
    // how those notes sound.
    std::uint64_t seed = 400;
    for (const double at : {0.0, 0.13}) {
        for (const char* pitch : {"G4", "B4", "D5"}) {
            PlayNote(wave, VoiceKind::Brass, pitch, at, 0.09, 0.8f, seed++, 1.2f);
        }
    }
    for (const char* pitch : {"C5", "E5", "G5", "C6"}) {
        // This chord is released at 0.27 + 0.75 = 1.02 s, which leaves about 0.43 s for the
        // releases and the room before the clip ends.
        PlayNote(wave, VoiceKind::Brass, pitch, 0.27, 0.75, 0.95f, seed++, 1.2f);
    }
    PlayNote(wave, VoiceKind::Bass, "C3", 0.27, 0.7, 0.6f, seed++);
    PlayNote(wave, VoiceKind::Bell, "C6", 0.27, 0.3, 0.3f, seed++);
    PlayNote(wave, VoiceKind::Bell, "E6", 0.33, 0.3, 0.3f, seed++);
    PlayNote(wave, VoiceKind::Bell, "G6", 0.39, 0.3, 0.3f, seed++);
    // The crash voice ignores pitch and gate. At 2.6 s it would last until 2.87 s, so the clip's
    // end cuts it and the fade-out hides the cut.
    PlayNote(wave, VoiceKind::Crash, "C4", 0.27, 0.5, 0.12f, seed++);
    AddRoom(wave, 0.65f, 0.4f);
    return Finish(wave, 0.002, 0.22);
}

Wave SoundEffects::Completed() {
    Wave wave = Wave::Mono(FramesOf(1.5));
    std::uint64_t seed = 500;
    constexpr std::array<const char*, 4> Run{"C5", "E5", "G5", "C6"};
    for (std::size_t n = 0; n < Run.size(); ++n) {
        // The run starts at 0, 0.06, 0.12 and 0.18 s, leading into the short chord at 0.26 s and
        // the long one at 0.44 s.
        PlayNote(wave, VoiceKind::Mallet, Run[n], 0.06 * static_cast<double>(n), 0.1, 0.85f, seed++);
    }
    for (const char* pitch : {"D5", "G5", "B5"}) {
        PlayNote(wave, VoiceKind::Brass, pitch, 0.26, 0.14, 0.8f, seed++, 1.2f);
    }
    for (const char* pitch : {"C5", "E5", "G5", "C6"}) {
        PlayNote(wave, VoiceKind::Brass, pitch, 0.44, 0.7, 0.95f, seed++, 1.2f);
    }
    PlayNote(wave, VoiceKind::Bass, "C3", 0.44, 0.65, 0.6f, seed++);
    PlayNote(wave, VoiceKind::Bell, "G6", 0.44, 0.3, 0.3f, seed++);
    PlayNote(wave, VoiceKind::Bell, "C7", 0.5, 0.3, 0.3f, seed++);
    PlayNote(wave, VoiceKind::Crash, "C4", 0.44, 0.5, 0.15f, seed++);
    // The kick shares the final chord's start to give it weight. Its pitch and gate have no effect
    // on the sound.
    PlayNote(wave, VoiceKind::Kick, "C4", 0.44, 0.1, 0.4f, seed++);
    AddRoom(wave, 0.65f, 0.4f);
    return Finish(wave, 0.001, 0.25);
}

} // namespace velmora::audiogen
