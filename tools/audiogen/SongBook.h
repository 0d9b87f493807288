#pragma once

#include "audiogen/Song.h"

namespace velmora::audiogen {

// The game's music, written out note by note. Every song is a whole number of bars and loops.
class SongBook {
  public:
    // Friendly, relaxed theme for the menus: electric piano, mallet tune, light percussion.
    static Song Menu();
    // Soft and sparse for the pause screen: pad, bells, no drums.
    static Song Pause();
    // The run's songs: upbeat synth-pop at different tempos and keys.
    static Song Game1(); // A minor, 128 BPM, saw lead
    static Song Game2(); // D major, 150 BPM, chip lead
    static Song Game3(); // G minor, 112 BPM, swung, brass lead
};

} // namespace velmora::audiogen
