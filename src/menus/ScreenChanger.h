#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The animated transitions between the screens. Only the operations the main menu and the reward
// pop-up call are here yet.
class ScreenChanger : public platform::Component {
  public:
    static inline ScreenChanger* instance = nullptr;

    // Plays "ToStart": the opening pose to the main menu.
    static void ToStartAnim();
    // Plays "ToGame": the main menu to the run.
    void ToGameAnim();
};

} // namespace velmora
