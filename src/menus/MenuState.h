#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The open and close animation every panel shares: "MenuGrow" and "MenuShrink" on the panel node's own
// animation component, and the main menu's open-panel flag (MainMenu::openMenu): set while any panel is
// open, so that closing a pop-up over another panel leaves it set.
class MenuState : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~MenuState() override;

    void OpenMenu();
    void CloseMenu();

  private:
    bool open = false;
    static inline int openPanels = 0; // panels open now; a panel counts once however often it opens
};

} // namespace velmora
