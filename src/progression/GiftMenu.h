#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <string>

namespace platform {
class Animation;
class Node;
class Text;
} // namespace platform

namespace velmora {

class Notice;

// The timed gift panel of the main menu. The gift unlocks when its countdown reaches zero; the countdown
// runs on the scene's Tools (Tools::StartTimer), is saved under "GiftTimer" every second and so survives
// scene loads and relaunches (time with the game closed does not count). Locked: the countdown text and,
// when configured, the get-now-by-video control. Available: the collect control and, when configured and
// online, the double-by-video control; the main-menu button "Gifts" gets its mark. Every payment goes through
// the reward pop-up and restarts the countdown. A video skipped, failed or not shown pays nothing and
// says so on the panel's notice line; its control stays there to try again. With the gifts switched off
// (giftsActive) the panel shows nothing and no countdown runs.
//
// Hooks: OnCreate once per scene load (finds its parts, publishes `instance`); OnStart once (reads
// "GiftTimer", starts the countdown). The countdown itself runs on the scene's Tools, so closing the panel
// never stops it.
class GiftMenu : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~GiftMenu() override;

    // The live panel; the countdown reads and writes its giftTimer.
    static inline GiftMenu* instance = nullptr;

    // Required: a panel missing one of these logs which and stays off (no countdown, no gift).
    platform::Node* getReward = nullptr;      // collect, while available
    platform::Node* adReward = nullptr;       // get now for a video, while locked
    platform::Node* doubleReward = nullptr;   // double for a video, while available
    platform::Text* giftTimerUI = nullptr;    // enabled while locked
    platform::Animation* frameAnim = nullptr; // "GiftLocked", "GiftAvailable"
    // Optional: the rest of the panel's look.
    platform::Node* giftButton = nullptr;    // the main menu's "Gifts" button, hidden when switched off
    platform::Node* lockedCaption = nullptr; // "NEXT GIFT IN", shown with the countdown
    platform::Node* readyCaption = nullptr;  // shown while the gift is available
    platform::Text* amountUI = nullptr;      // the coins of one gift
    Notice* notice = nullptr;                // says why a video paid nothing
    float giftTimer = 0.0f;                  // seconds left; <= 0: available

    // Plays the frame clip of the current state (the control that opens the panel calls it).
    void Open();
    // The collect control.
    void Reward();
    // Get the gift now for a video (while locked), or double it for a video (while available).
    void AdReward();
    void SetDoubleAdReward();
    // The panel's close control: a video that finished since the poll's last check is paid now; one still
    // awaited pays nothing any more.
    void Close();
    // Locks the gift and sets the countdown back to the configured duration; Pay starts it once saved.
    void ResetTimer();
    // Shows the available (true) or locked (false) controls.
    void SetControlsState(bool state);

    // Whether the available controls are up (the countdown has found the gift due).
    bool Available() const;

    // The countdown, as a sequence of `host` (the scene's Tools): saves one second less every second and
    // shows it; when it finds the gift due it raises the mark and shows the available controls. Starting
    // it again replaces the running one.
    static void StartCountdown(platform::Component& host);
    static void StopCountdown();

    // "HH:MM:SS" of a number of seconds (hours grow past two digits).
    static std::string TimerText(float seconds);

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    bool doubleOffered = false; // configured and online at this scene load
    int videoToken = 0;         // the video request whose poll runs, 0 when none
    int videoFactor = 1;        // what that video multiplies the gift by
    static platform::Routine Countdown(int run);
    static inline int countdownRun = 0; // the countdown that may run; older ones end at their next step

    // Pays `factor` gifts once the video of `token` has finished.
    platform::Routine CheckAdState(int factor, int token);
    void RequestVideo(int factor);
    void Pay(int factor);
};

} // namespace velmora
