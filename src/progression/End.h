#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/ui/TextTable.h"

namespace platform {
class Node;
class Text;
} // namespace platform

namespace velmora {

class DeadMenu;
class MenuState;
class Notice;

// The end screen of a run. The run's "ToEnd" transition activates its node; the first activation fills
// the score beside the best (or the challenge's target) and the coins earned, then either opens the
// doubling offer or hands over to the dead menu. The offer pays the run's coins once more for a finished
// video, once; its decline control hands over without paying.
//
// The six references below are required: an end screen missing one logs which and stays off.
//
// Hooks: OnStart once per run (the end screen's first activation).
class End : public platform::Component {
  public:
    MenuState* bonusMenu = nullptr; // the doubling offer
    DeadMenu* deadMenu = nullptr;
    platform::Text* rewardUI = nullptr;    // the offer's line
    platform::Text* scoreUI = nullptr;     // the run's score
    platform::Text* coinsUI = nullptr;     // the coins earned
    platform::Text* highscoreUI = nullptr; // the best score or the challenge's target
    // Optional: the "NEW BEST!" sticker, shown when the run beat the saved best (never in a challenge).
    platform::Node* newBestUI = nullptr;
    // Optional: the offer's line that says why a video paid nothing.
    Notice* notice = nullptr;

    // The offer's video control.
    void CollectBonus();
    // The offer's decline control: closes the offer and opens the dead menu.
    void DeclineBonus();

    int EarnedCoins() const { return earnedCoins; }
    // Whether the offer is open (not yet paid nor declined).
    bool OfferOpen() const { return offerOpen; }

    // The text of the offer, "GET 7*2 = 14" with its colours.
    static platform::TextRef OfferText(int earned);
    // Whether the run that just ended beat the best saved before it (a challenge run never does).
    static bool NewBest();
    // The offer needs a draw of 0 out of bonusChance (0: never) and enough coins earned.
    static bool BonusOffered(int draw, int bonusChance, int earned, int coinsToGetBonus);

  protected:
    void OnStart() override;

  private:
    // Pays the bonus of `amount` coins once the video of `token` has finished.
    platform::Routine CheckAdState(int amount, int token);
    void OpenDeadMenu();

    int earnedCoins = 0;
    bool offerOpen = false; // cleared once the bonus is paid or declined: it pays once
    int videoToken = 0;     // the bonus's latest video request (0: none)
};

} // namespace velmora
