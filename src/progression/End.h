#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace platform {
class Text;
} // namespace platform

namespace velmora {

class DeadMenu;
class MenuState;

// The end screen of a run. The run's "ToEnd" transition activates its node; the first activation fills
// the score beside the best (or the challenge's target) and the coins earned, then either opens the
// doubling offer or hands over to the dead menu. The offer pays the run's coins once more for a finished
// video, once; its decline control hands over without paying.
class End : public platform::Component {
  public:
    MenuState* bonusMenu = nullptr; // the doubling offer
    DeadMenu* deadMenu = nullptr;
    platform::Text* rewardUI = nullptr;    // the offer's line
    platform::Text* scoreUI = nullptr;     // the run's score
    platform::Text* coinsUI = nullptr;     // the coins earned
    platform::Text* highscoreUI = nullptr; // the best score or the challenge's target

    // The offer's video control.
    void CollectBonus();
    // The offer's decline control: closes the offer and opens the dead menu.
    void DeclineBonus();

    int EarnedCoins() const { return earnedCoins; }

  protected:
    void OnStart() override;

  private:
    // Pays the bonus of `amount` coins once the video of `token` has finished.
    platform::Routine CheckAdState(int amount, int token);
    void HandOver();

    int earnedCoins = 0;
    bool finished = false; // the bonus was paid or declined: nothing more happens here
};

} // namespace velmora
