#pragma once

#include "run/Game.h"

namespace velmora {

// The run state a new process starts with, for fixtures that play several runs in one process.
struct GameTestAccess {
    static bool FirstDeath() { return Game::firstDeath; }
    static void SetFirstDeath(bool value) { Game::firstDeath = value; }
};

} // namespace velmora
