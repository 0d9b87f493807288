#pragma once

#include "run/Game.h"

namespace velmora::test {

// The first-death flag of the run, for tests that start a run past its first crash.
struct GameTestAccess {
    static bool FirstDeath() { return Game::firstDeath; }
    static void SetFirstDeath(bool value) { Game::firstDeath = value; }
};

} // namespace velmora::test
