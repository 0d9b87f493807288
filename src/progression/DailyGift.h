#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/services/TimeSpan.h"

#include <string>

namespace platform {
class Node;
class Text;
} // namespace platform

namespace velmora {

class MenuState;

// The daily gift ladder of the start screen: one gift every rewardTimeout hours, measured from the last
// collection ("DailyGiftPreviousTime"), climbing the configured rungs ("DailyGiftNumber" is the next one)
// and starting again or ending after the last, as configured. While a gift is due the start screen waits
// (StartMenu::startGame) until the reward pop-up's coins are collected.
class DailyGift : public platform::Component {
  public:
    MenuState* dailyGiftMenu = nullptr;        // the panel
    platform::Node* getDoubleReward = nullptr; // double for a video
    platform::Text* reward = nullptr;          // the rung's amount

    // Time since the last collection, as measured by the latest check.
    static inline platform::TimeSpan duration;
    std::string previousDate; // the stored collection time, as read by the latest check
    int giftNumber = 0;       // the current rung

    // Opens the panel when a gift is due; otherwise plays the start transition.
    void CheckDailyGift();
    void OpenDailyGift();
    // The collect control.
    void Reward();
    // The double-by-video control.
    void DoubleAdReward();

  protected:
    void OnStart() override;

  private:
    platform::Routine CheckAdState(int factor, int token);
};

} // namespace velmora
