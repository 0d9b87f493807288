/*
 * Collects tracks and note events on a timeline of four-beat bars, then renders them to a stereo
 * loop whose tails wrap from end to start. AddTrack comes first, since its index addresses both
 * tracks and events; bass, chord and arpeggio patterns also need SetChords beforehand. The pattern
 * methods expand step strings into hits and, like AddMelody, end in AddNote. Render only reads
 * this data: it renders the notes, ducks and sums the tracks, adds echo and then reverb, and
 * finishes with DC removal, clipping and the peak level.
 */
#include "audiogen/Song.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

#include "audiogen/EchoDelay.h"
#include "audiogen/Filter.h"
#include "audiogen/Random.h"
#include "audiogen/Reverb.h"
#include "audiogen/Score.h"

namespace velmora::audiogen {

namespace {

// These three must agree: 16 steps of 0.25 beats fill the 4 beats of a bar.
constexpr int BeatsPerBar = 4;
constexpr int StepsPerBar = 16;
constexpr double StepBeats = 0.25;

double MidiHz(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// Constant-power gains of a source panned from -1 (left) to 1 (right), 1 each in the centre.
std::array<float, 2> PanGains(float pan) {
    // Pan -1..1 maps to an angle of 0 to 90 degrees, so the squared gains add up to 2 throughout;
    // hard left gives about 1.41 and 0.
    const double angle = (static_cast<double>(pan) + 1.0) * std::numbers::pi / 4.0;
    return {static_cast<float>(std::cos(angle) * std::numbers::sqrt2),
            static_cast<float>(std::sin(angle) * std::numbers::sqrt2)};
}

// First-order high-pass at a few hertz: removes DC without touching the bass.
struct DcBlocker {
    float lastInLeft = 0.0f;
    float lastInRight = 0.0f;
    float lastOutLeft = 0.0f;
    float lastOutRight = 0.0f;

    void Process(float inLeft, float inRight, float& outLeft, float& outRight) {
        constexpr float Pole = 0.9995f;
        // A constant input cancels in the difference, and what remains shrinks by Pole each
        // sample, to about 37% after 2000 samples.
        outLeft = inLeft - lastInLeft + Pole * lastOutLeft;
        outRight = inRight - lastInRight + Pole * lastOutRight;
        lastInLeft = inLeft;
        lastInRight = inRight;
        lastOutLeft = outLeft;
        lastOutRight = outRight;
    }
};

// Runs a stateful effect over the loop twice and keeps the second pass: by then the effect carries the
// loop's own end in its memory, so its output at the start is what follows the end, and the loop joins.
template <typename Effect> Wave ProcessLooped(const Wave& in, Effect& effect) {
    Wave out = Wave::Stereo(in.Frames());
    // The effect is not reset between passes, which is what carries the end over to the start;
    // callers hand in a fresh one for each signal.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < in.Frames(); ++i) {
            float left = 0.0f;
            float right = 0.0f;
            effect.Process(in.left[i], in.right[i], left, right);
            if (pass == 1) {
                out.left[i] = left;
                out.right[i] = right;
            }
        }
    }
    return out;
}

void AddScaled(Wave& into, const Wave& from, float gain) {
    for (std::size_t i = 0; i < into.Frames(); ++i) {
        into.left[i] += gain * from.left[i];
        into.right[i] += gain * from.right[i];
    }
}

// Gentle saturation of the loudest peaks only; memoryless, so it cannot disturb the loop.
float SoftClip(float x) {
    constexpr float Knee = 0.6f;
    const float magnitude = std::abs(x);
    if (magnitude <= Knee) {
        return x;
    }
    // The curve meets the straight part at the knee with the same slope and never passes 1: an
    // input of 1.0 becomes 0.6 + 0.4 * tanh(1), about 0.905.
    const float shaped = Knee + (1.0f - Knee) * std::tanh((magnitude - Knee) / (1.0f - Knee));
    return std::copysign(shaped, x);
}

double Decibels(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -999.0;
}

// Level as the ear weighs it, roughly: deep bass counts for less (a high-pass at 150 Hz before the RMS).
double HeardDecibels(const Wave& wave) {
    Filter left;
    Filter right;
    left.Set(150.0, 1.4);
    right.Set(150.0, 1.4);
    double sum = 0.0;
    for (std::size_t i = 0; i < wave.Frames(); ++i) {
        const double l = left.High(wave.left[i]);
        const double r = right.High(wave.right[i]);
        sum += l * l + r * r;
    }
    return Decibels(std::sqrt(sum / (2.0 * static_cast<double>(std::max<std::size_t>(1, wave.Frames())))));
}

} // namespace

Song::Song(double bpm, int bars) : bpm(bpm), bars(bars) {
    // Later code divides by bpm and takes bar numbers modulo bars, so neither may be zero.
    if (bpm <= 0.0 || bars <= 0) {
        throw std::invalid_argument("a song needs a tempo and at least one bar");
    }
}

int Song::AddTrack(const Track& track) {
    tracks.push_back(track);
    events.emplace_back();
    return static_cast<int>(tracks.size()) - 1;
}

void Song::SetChords(std::string_view progression) {
    chords.clear();
    std::size_t position = 0;
    while (position < progression.size()) {
        const std::size_t start = progression.find_first_not_of(" |\n", position);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(progression.find_first_of(" |\n", start), progression.size());
        chords.push_back(Chord::Parse(progression.substr(start, end - start)));
        position = end;
    }
    // ChordAt picks one chord per bar by index, so the counts have to match. The '|' signs only
    // separate symbols and are not counted.
    if (static_cast<int>(chords.size()) != bars) {
        throw std::invalid_argument("the progression has " + std::to_string(chords.size()) + " chords for " +
                                    std::to_string(bars) + " bars");
    }
}

void Song::CheckTrack(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks.size())) {
        throw std::invalid_argument("no track " + std::to_string(track));
    }
}

void Song::AddNote(int track, double beat, double lengthBeats, int pitch, float velocity) {
    CheckTrack(track);
    events[static_cast<std::size_t>(track)].push_back({beat, lengthBeats, pitch, velocity});
}

void Song::AddMelody(int track, int startBar, int barCount, std::string_view text, float velocity,
                     int transpose) {
    double total = 0.0;
    const std::vector<Score::Note> notes = Score::Melody(text, BeatsPerBar, total);
    // The text must fill its bars exactly, rests included, so a miscounted melody fails here
    // instead of drifting against the other tracks.
    if (std::abs(total - barCount * BeatsPerBar) > 1e-6) {
        throw std::invalid_argument(tracks[static_cast<std::size_t>(track)].name + ": melody at bar " +
                                    std::to_string(startBar + 1) + " lasts " + std::to_string(total) +
                                    " beats, not " + std::to_string(barCount * BeatsPerBar));
    }
    for (const Score::Note& note : notes) {
        // Melody times start at zero, so the bar offset is added here: beat 1.5 of a melody with
        // startBar 2 lands on beat 9.5.
        AddNote(track, startBar * BeatsPerBar + note.beat, note.length, note.pitch + transpose, velocity);
    }
}

// Spaces and bar signs are dropped, then the pattern repeats from fromBar up to but not including
// toBar. A 16-step pattern from bar 2 to 4 covers steps 32 to 63, reading the pattern twice.
// Symbols other than '-' and '.' go through unchecked; each caller decides what they mean.
std::vector<Song::Hit> Song::Expand(int fromBar, int toBar, std::string_view steps) const {
    std::string pattern;
    for (const char c : steps) {
        if (c != ' ' && c != '|') {
            pattern.push_back(c);
        }
    }
    if (pattern.empty() || pattern.size() % StepsPerBar != 0) {
        throw std::invalid_argument("step pattern \"" + std::string(steps) + "\" does not fill whole bars");
    }
    std::vector<Hit> hits;
    const int count = (toBar - fromBar) * StepsPerBar;
    for (int k = 0; k < count; ++k) {
        const char symbol = pattern[static_cast<std::size_t>(k) % pattern.size()];
        if (symbol == '-') {
            // A '-' lengthens the latest hit by one step, so "x---" is one hit of 4 steps; before
            // the first hit there is nothing to extend.
            if (!hits.empty()) {
                ++hits.back().lengthSteps;
            }
        } else if (symbol != '.') {
            hits.push_back({fromBar * StepsPerBar + k, 1, symbol});
        }
    }
    return hits;
}

double Song::StepBeat(int step) const {
    // Swing delays odd steps by a fraction of a step: with swing 0.2, step 3 moves from beat 0.75
    // to 0.8.
    return step * StepBeats + (step % 2 == 1 ? swing * StepBeats : 0.0);
}

const Chord& Song::ChordAt(int step) const {
    if (chords.empty()) {
        throw std::invalid_argument("chord patterns need a progression");
    }
    // Step 37 falls in bar 2. The modulo wraps bars past the end and stays within chords because
    // SetChords enforces one per bar.
    return chords[static_cast<std::size_t>((step / StepsPerBar) % bars)];
}

void Song::AddSteps(int track, int fromBar, int toBar, std::string_view steps, int pitch) {
    Random humanise(static_cast<std::uint64_t>(track) * 977u + static_cast<std::uint64_t>(fromBar));
    for (const Hit& hit : Expand(fromBar, toBar, steps)) {
        float velocity = 0.8f;
        if (hit.symbol == 'X') {
            velocity = 1.0f;
        } else if (hit.symbol == 'o') {
            velocity = 0.45f;
        } else if (hit.symbol != 'x') {
            throw std::invalid_argument(std::string("unknown step '") + hit.symbol + "'");
        }
        // a few percent of velocity variation keeps repeated hits from sounding mechanical
        velocity *= 1.0f + 0.05f * humanise.Bipolar();
        AddNote(track, StepBeat(hit.step), hit.lengthSteps * StepBeats, pitch, velocity);
    }
}

void Song::AddBass(int track, int fromBar, int toBar, std::string_view steps, int lowest, float velocity) {
    for (const Hit& hit : Expand(fromBar, toBar, steps)) {
        const Chord& chord = ChordAt(hit.step);
        // The root lies within the octave from lowest up, so only 'f' can go below lowest.
        const int root = chord.Above(lowest);
        int pitch = root;
        switch (hit.symbol) {
        case 'R':
            break;
        case 'O':
            pitch = root + 12;
            break;
        case 'F':
            pitch = root + 7;
            break;
        case 'f':
            pitch = root - 5;
            break;
        case 'T':
            // The second interval follows the chord's quality: 3 semitones for Am, 4 for A, 5 for
            // Asus4.
            pitch = root + chord.intervals.at(1);
            break;
        default:
            throw std::invalid_argument(std::string("unknown bass step '") + hit.symbol + "'");
        }
        // slightly detached notes give the bass its bounce
        AddNote(track, StepBeat(hit.step), hit.lengthSteps * StepBeats * 0.85, pitch, velocity);
    }
}

void Song::AddChords(int track, int fromBar, int toBar, std::string_view steps, int centre, float velocity) {
    for (const Hit& hit : Expand(fromBar, toBar, steps)) {
        if (hit.symbol != 'x' && hit.symbol != 'o') {
            throw std::invalid_argument(std::string("unknown chord step '") + hit.symbol + "'");
        }
        const float level = hit.symbol == 'o' ? velocity * 0.6f : velocity;
        for (const int pitch : ChordAt(hit.step).Voiced(centre)) {
            AddNote(track, StepBeat(hit.step), hit.lengthSteps * StepBeats, pitch, level);
        }
    }
}

void Song::AddArp(int track, int fromBar, int toBar, std::string_view steps, int centre, float velocity) {
    for (const Hit& hit : Expand(fromBar, toBar, steps)) {
        if (hit.symbol < '0' || hit.symbol > '9') {
            throw std::invalid_argument(std::string("unknown arpeggio step '") + hit.symbol + "'");
        }
        // Digits count the voiced notes from the lowest, which need not be the root, and go up an
        // octave when they run out. C around 60 voices as 55, 60, 64, so '4' picks index 1 plus 12
        // semitones, which is 72.
        const std::vector<int> notes = ChordAt(hit.step).Voiced(centre);
        const auto index = static_cast<std::size_t>(hit.symbol - '0');
        const int pitch = notes[index % notes.size()] + 12 * static_cast<int>(index / notes.size());
        AddNote(track, StepBeat(hit.step), hit.lengthSteps * StepBeats, pitch, velocity);
    }
}

double Song::Seconds() const {
    return bars * BeatsPerBar * 60.0 / bpm;
}

Wave Song::Render(std::uint64_t seed, bool verbose) const {
    const double secondsPerBeat = 60.0 / bpm;
    const auto frames = static_cast<std::size_t>(std::lround(Seconds() * SampleRate));
    const auto frameOf = [&](double beat) {
        const auto frame = static_cast<std::size_t>(std::lround(beat * secondsPerBeat * SampleRate));
        // A beat at the exact end of the loop becomes frame 0.
        return frame % frames;
    };

    // How far the kick pushes ducked tracks down at each frame, 0..1: a quick dip, then a smooth recovery.
    std::vector<float> pump(frames, 0.0f);
    // By 0.35 s the dip has faded to about 0.013, so cutting it there leaves only a tiny step.
    const auto duckFrames = static_cast<std::size_t>(0.35 * SampleRate);
    // The dips of all trigger tracks are gathered before mixing starts, so a ducked track may come
    // before the kick in track order.
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (!tracks[t].triggersDuck) {
            continue;
        }
        for (const Event& event : events[t]) {
            const std::size_t start = frameOf(event.beat);
            for (std::size_t i = 0; i < duckFrames; ++i) {
                const double time = static_cast<double>(i) / SampleRate;
                const double shape = time < 0.004 ? time / 0.004 : std::exp(-(time - 0.004) / 0.08);
                float& level = pump[(start + i) % frames];
                // The maximum, not a sum, keeps overlapping dips within 0..1.
                level = std::max(level, static_cast<float>(shape));
            }
        }
    }

    Wave mix = Wave::Stereo(frames);
    Wave reverbIn = Wave::Stereo(frames);
    Wave echoIn = Wave::Stereo(frames);
    Wave part = Wave::Stereo(frames);
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const Track& track = tracks[t];
        const auto trackBegin = std::chrono::steady_clock::now();
        std::fill(part.left.begin(), part.left.end(), 0.0f);
        std::fill(part.right.begin(), part.right.end(), 0.0f);
        const auto [panLeft, panRight] = PanGains(track.pan);
        // a few takes of each drum, used in turn, keep repeated hits alive without rendering every one
        std::array<Fragment, 4> drumTakes;
        for (std::size_t e = 0; e < events[t].size(); ++e) {
            const Event& event = events[t][e];
            // The seed mixes in track and event index, so repeated notes can differ while the
            // whole render stays repeatable. Inserting an event shifts the seeds of those after it
            // in the track.
            const std::uint64_t noteSeed = seed * 1000003u + t * 7919u + e;
            Fragment rendered;
            float level = 1.0f;
            const Fragment* note = &rendered;
            if (track.voice.IsDrum()) {
                Fragment& take = drumTakes[e % drumTakes.size()];
                // An empty take has not been rendered yet. Takes are made at full velocity, and
                // each hit's own velocity is applied as level, so one take serves soft and loud
                // hits.
                if (take.left.empty()) {
                    take = track.voice.Render(0.0, 0.0, 1.0f, noteSeed);
                }
                note = &take;
                level = event.velocity;
            } else {
                rendered = track.voice.Render(MidiHz(event.pitch), event.length * secondsPerBeat,
                                              event.velocity, noteSeed);
            }
            const float left = track.gain * panLeft * level;
            const float right = track.gain * panRight * level;
            const std::size_t start = frameOf(event.beat);
            for (std::size_t i = 0; i < note->left.size(); ++i) {
                const std::size_t at = (start + i) % frames; // tails wrap round to the loop's start
                part.left[at] += left * note->left[i];
                part.right[at] += right * note->right[i];
            }
        }
        // Ducking acts on the finished part, wrapped tails included, and before the sends, so the
        // echo and reverb inputs dip too. With duck 0.6 the deepest point leaves 0.4 of the level.
        if (track.duck > 0.0f) {
            for (std::size_t i = 0; i < frames; ++i) {
                const float gain = 1.0f - track.duck * pump[i];
                part.left[i] *= gain;
                part.right[i] *= gain;
            }
        }
        AddScaled(mix, part, 1.0f);
        AddScaled(reverbIn, part, track.reverbSend);
        AddScaled(echoIn, part, track.echoSend);
        if (verbose) {
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - trackBegin).count();
            std::printf("  %-8s rms %6.1f dB  heard %6.1f dB  peak %6.1f dB  %5.2f s\n", track.name.c_str(),
                        Decibels(part.Rms()), HeardDecibels(part), Decibels(part.Peak()), took);
        }
    }

    EchoDelay echo(static_cast<std::size_t>(std::lround(echoBeats * secondsPerBeat * SampleRate)),
                   echoFeedback, 0.35f);
    const Wave echoes = ProcessLooped(echoIn, echo);
    AddScaled(mix, echoes, 1.0f);
    // Echoes go into the reverb as well, so the echo pass has to finish before the reverb runs.
    AddScaled(reverbIn, echoes, 0.3f);

    Reverb reverb(reverbRoom, reverbDamping);
    const Wave room = ProcessLooped(reverbIn, reverb);
    AddScaled(mix, room, reverbWet);

    DcBlocker blocker;
    Wave master = ProcessLooped(mix, blocker);
    master.RemoveMean();
    // drive the peaks about 3 dB into the soft clipper, then set the final level
    master.NormalisePeak(2.5);
    // SoftClip works on absolute level, so the peak has to be set first: 2.5 dB is about 1.33,
    // which comes out near 0.98.
    for (std::size_t i = 0; i < frames; ++i) {
        master.left[i] = SoftClip(master.left[i]);
        master.right[i] = SoftClip(master.right[i]);
    }
    // Clipping an uneven waveform can bring back an offset. It is removed before the final level
    // is set, because removing it shifts the peaks.
    master.RemoveMean();
    master.NormalisePeak(peakDbfs);
    if (verbose) {
        std::printf("  master   rms %6.1f dB  heard %6.1f dB  peak %6.1f dB\n", Decibels(master.Rms()),
                    HeardDecibels(master), Decibels(master.Peak()));
    }
    return master;
}

} // namespace velmora::audiogen
