#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/services/DateTime.h"
#include "platform/services/TimeSpan.h"

#include <string>

namespace platform {
class Node;
class Text;
} // namespace platform

namespace velmora {

class MenuState;
class Notice;

// The daily gift ladder of the start screen: one gift every rewardTimeout hours, measured from the last
// collection ("DailyGiftPreviousTime"), climbing the configured rungs ("DailyGiftNumber" is the next one)
// and starting again or ending after the last, as configured. While a gift is due the start screen waits
// (StartMenu::startGame) until the reward pop-up's coins are collected. Without its panel it logs that,
// stays off, and its check plays the start transition at once, so the game still reaches the menu.
//
// Hooks: OnCreate once per scene load (looks up the panel and publishes `instance`, which the start
// screen's first activation then finds).
class DailyGift : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~DailyGift() override;

    // The live daily gift, for a start screen whose scene does not point at it.
    static inline DailyGift* instance = nullptr;

    MenuState* dailyGiftMenu = nullptr; // the panel
    // Optional, as the timed gift's: a panel without a double control offers no double, and one without
    // a caption leaves it unwritten.
    platform::Node* getDoubleReward = nullptr; // double for a video
    platform::Text* reward = nullptr;          // the rung's amount
    platform::Text* dayUI = nullptr;           // "DAY 3": the rung, counted from 1
    Notice* notice = nullptr;                  // optional: says why a video paid nothing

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

    // The stored collection time: written as "YYYY-MM-DD HH:MM:SS" (no locale, reads back to the same
    // second); the phone version's "M/D/YYYY h:mm:ss AM" is still read.
    static bool ParseStoredTime(const std::string& text, platform::DateTime& out);
    static std::string StoredTimeText(platform::DateTime time);
    // The wait after a collection: rewardTimeout whole hours (below 0 counts as 0).
    static platform::TimeSpan Threshold(int rewardTimeout);

  protected:
    void OnCreate() override;

  private:
    platform::Routine CheckAdState(int factor, int token);
    // Pays the current rung `factor` times, once per offer: saves the advanced ladder, then announces
    // the coins. False when the offer was claimed already.
    bool Claim(int factor);
    static bool Now(platform::DateTime& now);

    bool offered = false; // the panel offers a rung that has not been claimed yet
    int videoToken = 0;   // the doubling's latest video request (0: none)
};

} // namespace velmora
