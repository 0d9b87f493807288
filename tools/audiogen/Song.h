#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audiogen/Chord.h"
#include "audiogen/Voice.h"
#include "audiogen/Wave.h"

namespace velmora::audiogen {

// One instrument of a song and how it sits in the mix.
struct Track {
    std::string name;
    Voice voice;
    float gain = 1.0f;
    float pan = 0.0f; // -1 left .. 1 right
    float reverbSend = 0.0f;
    float echoSend = 0.0f;
    float duck = 0.0f;         // how far the kick pushes this track down, 0..1
    bool triggersDuck = false; // this track is the kick
};

// A looping piece of music in 4/4: tracks of notes placed by bar and beat, rendered as one seamless loop.
// Everything that rings past the loop's end (note tails, echoes, reverb) wraps around to its start, so
// the last sample runs straight into the first.
class Song {
  public:
    Song(double bpm, int bars);

    int AddTrack(const Track& track);

    // One chord symbol per bar ('|' may separate groups for reading).
    void SetChords(std::string_view progression);
    // Delays every second sixteenth by this fraction of a sixteenth in step patterns.
    void SetSwing(double amount) { swing = amount; }
    void SetEcho(double beats, float feedback) {
        echoBeats = beats;
        echoFeedback = feedback;
    }
    void SetReverb(float room, float damping, float wet) {
        reverbRoom = room;
        reverbDamping = damping;
        reverbWet = wet;
    }
    void SetPeak(double dbfs) { peakDbfs = dbfs; }

    void AddNote(int track, double beat, double lengthBeats, int pitch, float velocity);

    // A melody (Score syntax) from the start of `startBar`; it must fill exactly `bars` bars.
    void AddMelody(int track, int startBar, int bars, std::string_view text, float velocity,
                   int transpose = 0);

    // The remaining patterns are sixteenth steps, repeated over bars [fromBar, toBar); spaces and '|' in
    // them are only for reading. '.' is a rest and '-' holds the previous note.

    // Hits of one pitch: 'x' normal, 'X' accented, 'o' soft (ghost note).
    void AddSteps(int track, int fromBar, int toBar, std::string_view steps, int pitch = 60);
    // Bass on the bar's chord: 'R' root, 'O' root an octave up, 'F' fifth, 'f' fifth below the root,
    // 'T' third; the root lies at or above `lowest`.
    void AddBass(int track, int fromBar, int toBar, std::string_view steps, int lowest, float velocity);
    // The whole chord of the bar voiced around `centre`: 'x' a hit, 'o' a softer one.
    void AddChords(int track, int fromBar, int toBar, std::string_view steps, int centre, float velocity);
    // Broken chords: digit n plays the n-th note of the bar's chord voiced around `centre`, counting up
    // through the octaves.
    void AddArp(int track, int fromBar, int toBar, std::string_view steps, int centre, float velocity);

    double Seconds() const;
    // Renders the loop; `verbose` prints each track's level.
    Wave Render(std::uint64_t seed, bool verbose) const;

  private:
    struct Event {
        double beat;
        double length;
        int pitch;
        float velocity;
    };
    struct Hit {
        int step; // sixteenth from the start of the song
        int lengthSteps;
        char symbol;
    };

    // Expands a step pattern over bars [fromBar, toBar) into hits.
    std::vector<Hit> Expand(int fromBar, int toBar, std::string_view steps) const;
    double StepBeat(int step) const;
    const Chord& ChordAt(int step) const;
    void CheckTrack(int track) const;

    double bpm;
    int bars;
    double swing = 0.0;
    double echoBeats = 0.75;
    float echoFeedback = 0.35f;
    float reverbRoom = 0.7f;
    float reverbDamping = 0.4f;
    float reverbWet = 1.0f;
    double peakDbfs = -3.0;
    std::vector<Chord> chords;
    std::vector<Track> tracks;
    std::vector<std::vector<Event>> events;
};

} // namespace velmora::audiogen
