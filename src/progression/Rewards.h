#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace platform {
class Text;
}

namespace velmora {

class MenuState;

// The reward pop-up: the one place where gifts and one-time rewards hand out coins. It announces an
// amount (or a plain message), plays the reward sound and credits the coins when the player collects
// them. A coin reward still waiting when the scene ends is paid at the next scene start or at quit.
// Expected on the pop-up's node: a MenuState, and the amount text at "Window/Background/Reward".
class Rewards : public platform::Component {
  public:
    ~Rewards() override;

    static inline int reward = 0;          // coins waiting to be collected
    static inline bool coinReward = false; // the pop-up announces coins, not a plain message
    static inline platform::Text* rewardUI = nullptr;
    static inline MenuState* rewardMenu = nullptr;

    // Opens the pop-up announcing rewardAmount coins; replaces whatever was pending.
    static void ShowReward(int rewardAmount);
    // Opens the pop-up with a plain message; nothing is credited.
    static void ShowReward(const std::string& message);
    // Credits the announced coins once; bound to the pop-up's collect control.
    void GetReward();

  protected:
    void OnCreate() override;
    void OnQuit() override;

  private:
    static void Open(const std::string& text);
    // Credits a coin reward still waiting from before (at a scene start or at quit).
    static void PayPending();

    static inline Rewards* popup = nullptr; // the component whose node rewardUI and rewardMenu are on
};

} // namespace velmora
