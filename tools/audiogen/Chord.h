#pragma once

#include <string_view>
#include <vector>

namespace velmora::audiogen {

// A chord symbol such as "Am", "F#m7", "Bbmaj7", "Csus4", "G6" or "Dadd9".
struct Chord {
    int root = 0;               // pitch class, 0 = C
    std::vector<int> intervals; // semitones above the root, starting with 0

    // Throws std::invalid_argument for an unknown symbol.
    static Chord Parse(std::string_view symbol);

    // The chord's notes as MIDI pitches, each placed within a fifth of `centre`, lowest first: a closed
    // voicing that moves little from one chord to the next.
    std::vector<int> Voiced(int centre) const;

    // The MIDI pitch of the chord tone `interval` semitones above the root, at or above `lowest`.
    int Above(int lowest, int interval = 0) const;
};

} // namespace velmora::audiogen
