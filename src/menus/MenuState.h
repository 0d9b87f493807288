#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The open and close animation every panel shares: "MenuGrow" and "MenuShrink" on the panel node's own
// animation component, and the main menu's open-panel flag (MainMenu::openMenu): set while any panel is
// open, so that closing a pop-up over another panel leaves it set.
class MenuState : public platform::Component {
  public:
    MenuState() = default;
    MenuState(const MenuState& other) : Component(other) {} // a copy is a panel not yet opened
    ~MenuState() override;

    void OpenMenu();
    void CloseMenu();

  private:
    bool open = false;
    static inline int openPanels = 0; // panels open now; a panel counts once however often it opens
};

} // namespace velmora
