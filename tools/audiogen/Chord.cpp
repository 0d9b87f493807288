/*
 * Turns a chord symbol into a root pitch class and a list of semitone offsets, then places those
 * notes at real pitches. Parse reads the root letter, an optional accidental and a quality that
 * must match a table entry in full. Voiced and Above work only from the stored root and intervals,
 * shifting by octaves until a pitch is in range.
 */
#include "audiogen/Chord.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace velmora::audiogen {

namespace {

int PitchClass(char letter) {
    switch (letter) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        return -1;
    }
}

} // namespace

Chord Chord::Parse(std::string_view symbol) {
    if (symbol.empty() || PitchClass(symbol[0]) < 0) {
        throw std::invalid_argument("bad chord symbol \"" + std::string(symbol) + "\"");
    }
    Chord chord;
    chord.root = PitchClass(symbol[0]);
    std::string_view rest = symbol.substr(1);
    if (!rest.empty() && (rest[0] == '#' || rest[0] == 'b')) {
        // A flat adds 11 rather than subtracting 1, so the sum stays non-negative before the
        // modulo: Cb gives (0 + 11) % 12 = 11.
        chord.root = (chord.root + (rest[0] == '#' ? 1 : 11)) % 12;
        rest = rest.substr(1);
    }
    // longest names first, so "maj7" is not read as "m"
    static const std::array<std::pair<std::string_view, std::vector<int>>, 11> Qualities{{
        {"maj7", {0, 4, 7, 11}},
        {"madd9", {0, 3, 7, 14}},
        {"add9", {0, 4, 7, 14}},
        {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},
        {"m7", {0, 3, 7, 10}},
        {"m6", {0, 3, 7, 9}},
        {"m", {0, 3, 7}},
        {"7", {0, 4, 7, 10}},
        {"6", {0, 4, 7, 9}},
        {"", {0, 4, 7}},
    }};
    for (const auto& [name, intervals] : Qualities) {
        if (rest == name) {
            chord.intervals = intervals;
            return chord;
        }
    }
    throw std::invalid_argument("bad chord symbol \"" + std::string(symbol) + "\"");
}

// The window from centre - 6 to centre + 5 holds exactly twelve semitones, so each tone has one
// place in it. G7 around 60 starts as 7, 11, 14, 17 and becomes 55, 59, 62, 65.
std::vector<int> Chord::Voiced(int centre) const {
    std::vector<int> notes;
    for (const int interval : intervals) {
        int pitch = root + interval;
        while (pitch < centre - 6) {
            pitch += 12;
        }
        while (pitch > centre + 5) {
            pitch -= 12;
        }
        notes.push_back(pitch);
    }
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
}

// The result lies within lowest to lowest + 11: for A with lowest 28, 9 climbs through 21 to 33.
int Chord::Above(int lowest, int interval) const {
    int pitch = root + interval;
    while (pitch < lowest) {
        pitch += 12;
    }
    while (pitch - 12 >= lowest) {
        pitch -= 12;
    }
    return pitch;
}

} // namespace velmora::audiogen
