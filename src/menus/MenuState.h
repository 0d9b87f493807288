#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The open and close animation every panel shares: "MenuGrow" and "MenuShrink" on the panel node's own
// animation component, and the main menu's open-panel flag (MainMenu::openMenu). The flag is one bool,
// not a count: opening two panels and closing one leaves it false.
class MenuState : public platform::Component {
  public:
    void OpenMenu();
    void CloseMenu();
};

} // namespace velmora
