#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Animation;
}

namespace velmora {

// The last menu of a run, opened by the end screen. Opening it shows an interstitial ad, saves a new
// best score of a normal run and posts it to the leaderboard, then grows the menu ("MenuGrow" on the
// Animation of its node). Its restart control calls Restart (the run's restart); its control back to the
// main menu calls BackToMenu (NotRestarted, then the menu transition). Without its Animation it logs that,
// stays off, and opening it saves the best as usual and goes straight back to the main menu.
//
// Hooks: OnCreate once (looks up the animation, unless the end screen opened it first).
class DeadMenu : public platform::Component {
  public:
    void OpenMenu();
    // The next reload of the game scene returns to the menu (and ends a challenge run).
    void NotRestarted();
    // The restart control: a reload straight into a new run (Game.Restart).
    void Restart();
    // The control back to the main menu: NotRestarted, then the transition that reloads into the menu.
    void BackToMenu();

    // What leaving a run shares with the pause menu's controls: the best score of a normal run saved
    // and posted, then the restart's reload or the way back to the main menu.
    static void SaveBest();
    static void RestartRun();
    static void LeaveToMenu();

  protected:
    void OnCreate() override;

  private:
    // Looks up the animation the first time it is needed; false when the menu is off.
    bool Ready();

    bool lookedUp = false;
    platform::Animation* anim = nullptr;
};

} // namespace velmora
