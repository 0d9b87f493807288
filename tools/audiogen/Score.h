#pragma once

#include <string_view>
#include <vector>

namespace velmora::audiogen {

// Reads melodies written as text: "A4:0.5 C5:0.5 E5:1 r:1 | C5+E5:2 ..." where each token is a pitch
// (or several joined by '+', or "r" for a rest) and its length in beats. A '|' marks a bar line and
// must fall on a whole bar, which catches miscounted bars.
class Score {
  public:
    struct Note {
        double beat;   // start, from the beginning of the melody
        double length; // beats
        int pitch;     // MIDI
    };

    // Throws std::invalid_argument on a bad token or a misplaced bar line.
    static std::vector<Note> Melody(std::string_view text, int beatsPerBar, double& totalBeats);

    // "C4" is 60, "A4" 69, "F#3" 54, "Bb5" 82. Throws std::invalid_argument on a bad name.
    static int Pitch(std::string_view name);
};

} // namespace velmora::audiogen
