#pragma once

#include "platform/scene/Component.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/TextTable.h"

#include <string>

namespace platform {
class Text;
}

namespace velmora {

class MenuState;

// The reward pop-up: the one place where gifts and one-time rewards hand out coins. It announces an
// amount (or a plain message), plays the reward sound and credits the coins when the player collects
// them. A coin reward still waiting when the scene ends is paid at the next scene start or at quit.
// The announced amount is stored as pending ("PendingReward") in one write with what records the reward
// as taken, and collecting it credits the wallet and clears it in one write: a kill at any moment then
// neither loses the reward (the next start pays what is pending) nor pays it twice.
// Expected on the pop-up's node: a MenuState, and the amount text at "Window/Background/Reward"; a pop-up
// missing one logs which and stays off, and a reward announced meanwhile stays pending.
class Rewards : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~Rewards() override;

    static inline int reward = 0;          // coins waiting to be collected
    static inline bool coinReward = false; // the pop-up announces coins, not a plain message
    static inline platform::Text* rewardUI = nullptr;
    static inline MenuState* rewardMenu = nullptr;

    // Opens the pop-up announcing rewardAmount coins, storing `taken` (the flag, countdown or rung that
    // records the reward as paid; its first key names the reward) in the same write as the pending amount.
    // An earlier amount still pending is paid first, without the count-up.
    static void ShowReward(int rewardAmount, platform::PreferenceValues taken = {});
    // Opens the pop-up with a message (a text id); nothing is credited (an amount still pending stays owed).
    static void ShowReward(platform::TextRef message);
    // Credits the announced coins once; bound to the pop-up's collect control.
    void GetReward();

  protected:
    void OnCreate() override;
    void OnQuit() override;

  private:
    static void Open(platform::TextRef text);
    // Credits a coin reward still waiting from before (this scene's or one stored by a killed game), at a
    // scene start, at quit or before a new amount is announced.
    static void PayPending();
    // The writes that clear the stored pending reward.
    static platform::PreferenceValues Collected();

    // The pop-up of this scene once it has all its parts (rewardUI and rewardMenu are on its node); null
    // before, and in a scene without one.
    static inline Rewards* popup = nullptr;
};

} // namespace velmora
