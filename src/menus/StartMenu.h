#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The start screen. Only its class-level flags are here yet; the name entry and the choice of where a
// scene load leads come later.
class StartMenu : public platform::Component {
  public:
    // The coming scene load is a restart or a continue, not a return to the menu.
    static inline bool restarted = false;
    // The opening transition waits for the daily gift to be collected.
    static inline bool startGame = false;
};

} // namespace velmora
