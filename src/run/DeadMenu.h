#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The last menu of a run, opened by the end screen. Opening it shows an interstitial ad, saves a new
// best score of a normal run and posts it to the leaderboard, then grows the menu ("MenuGrow" on the
// Animation of its node). Its restart control calls Game.Restart; its control back to the main menu calls
// NotRestarted with the menu transition.
class DeadMenu : public platform::Component {
  public:
    void OpenMenu();
    // The next reload of the game scene returns to the menu (and ends a challenge run).
    void NotRestarted();
};

} // namespace velmora
