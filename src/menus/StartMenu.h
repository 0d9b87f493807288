#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The start screen. Only its class-level state is declared so far.
class StartMenu : public platform::Component {
  public:
    // The coming load of the game scene restarts or continues a run instead of returning to the menu.
    static inline bool restarted = false;
};

} // namespace velmora
