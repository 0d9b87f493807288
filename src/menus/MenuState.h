#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The open and close animation of a panel ("MenuGrow", "MenuShrink" on the panel node's Animation) and
// the open-panel flag MainMenu::openMenu.
class MenuState : public platform::Component {
  public:
    void OpenMenu();
    void CloseMenu();
};

} // namespace velmora
