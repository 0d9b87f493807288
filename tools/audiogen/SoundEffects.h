#pragma once

#include "audiogen/Wave.h"

namespace velmora::audiogen {

// The game's short sound effects: mono, peaking at -3 dBFS (the dense horn lower, to match in loudness),
// starting and ending in silence.
class SoundEffects {
  public:
    static Wave ButtonClick();   // soft UI tick
    static Wave CarSwitchLane(); // tyre swish and air whoosh
    static Wave CarJump();       // springy rising boing
    static Wave CarCrash();      // thump, crunch, metal and debris
    static Wave CarHonk();       // two-tone horn, short then long
    static Wave CarBoost();      // rising turbo whoosh
    static Wave Pickup();        // bright two-note coin ding
    static Wave Reward();        // short happy arpeggio
    static Wave Unlocked();      // brass fanfare
    static Wave Completed();     // mallet run into a brass and bell finale
};

} // namespace velmora::audiogen
