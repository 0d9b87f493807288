#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The main menu. Only the class-level state other screens read is here yet; the menu itself comes later.
class MainMenu : public platform::Component {
  public:
    // A panel is open over the menu (the Escape key then does not open the exit dialog).
    static inline bool openMenu = false;
    // The wallet balance when the run started; the coins earned are counted from it.
    static inline int startCoins = 0;
};

} // namespace velmora
