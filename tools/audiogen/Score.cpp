/*
 * Parses text melodies into timed notes and rejects malformed input by throwing. Melody walks the
 * text token by token, keeping a running beat that gives each note its start and is checked at
 * every bar line. ParseLength and Pitch decode the two halves of a token, and Bad builds the
 * exceptions they throw.
 */
#include "audiogen/Score.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace velmora::audiogen {

namespace {

std::invalid_argument Bad(std::string_view what, std::string_view token) {
    return std::invalid_argument(std::string(what) + " \"" + std::string(token) + "\"");
}

// The number has to fill the whole text and be above zero, so "0.5x" and "0" are refused. The
// token serves only the message.
double ParseLength(std::string_view text, std::string_view token) {
    // std::from_chars for double is available in libstdc++ 11 and later
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0.0) {
        throw Bad("bad note length in", token);
    }
    return value;
}

} // namespace

int Score::Pitch(std::string_view name) {
    static constexpr int Classes[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        throw Bad("bad pitch", name);
    }
    int pitchClass = Classes[name[0] - 'A'];
    std::string_view rest = name.substr(1);
    // The size check above guarantees a character here. For a bare "A#" rest then becomes empty,
    // and from_chars reports the error.
    if (rest[0] == '#' || rest[0] == 'b') {
        pitchClass += rest[0] == '#' ? 1 : -1;
        rest = rest.substr(1);
    }
    int octave = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), octave);
    if (error != std::errc() || end != rest.data() + rest.size() || octave < 0 || octave > 8) {
        throw Bad("bad pitch", name);
    }
    // The accidental is not wrapped within the octave, so Cb4 is 60 - 1 = 59, the same key as B3.
    return 12 * (octave + 1) + pitchClass;
}

std::vector<Score::Note> Score::Melody(std::string_view text, int beatsPerBar, double& totalBeats) {
    std::vector<Note> notes;
    double beat = 0.0;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t\n", position);
        if (start == std::string_view::npos) {
            break;
        }
        // a bar line is a token of its own, even when written against a note
        const std::size_t end =
            text[start] == '|' ? start + 1 : std::min(text.find_first_of(" \t\n|", start), text.size());
        const std::string_view token = text.substr(start, end - start);
        position = end;
        if (token == "|") {
            const double bars = beat / beatsPerBar;
            // The tolerance absorbs rounding in sums of fractions, yet three notes of 0.333 in
            // place of one beat miss the bar by 0.00025 and are refused.
            if (std::abs(bars - std::round(bars)) > 1e-6) {
                throw Bad("bar line off the bar after beat " + std::to_string(beat) + " before",
                          text.substr(end, 40));
            }
            continue;
        }
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos) {
            throw Bad("missing length in", token);
        }
        const double length = ParseLength(token.substr(colon + 1), token);
        std::string_view pitches = token.substr(0, colon);
        if (pitches != "r") {
            while (!pitches.empty()) {
                const std::size_t plus = pitches.find('+');
                // Pitches joined by '+' share one start and length; beat moves on once, after the
                // whole token.
                notes.push_back({beat, length, Pitch(pitches.substr(0, plus))});
                pitches = plus == std::string_view::npos ? std::string_view() : pitches.substr(plus + 1);
            }
        }
        beat += length;
    }
    totalBeats = beat;
    return notes;
}

} // namespace velmora::audiogen
