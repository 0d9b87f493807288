/*
 * Runs a gift that unlocks after a countdown and locks again when it is paid. Countdown takes
 * seconds off the live panel's giftTimer and, once none are left, switches the controls to
 * available; a press or a finished video then leads to Pay, which locks the panel, announces the
 * coins and starts the countdown anew. Two numbers keep late routines in check: countdownRun tells
 * the current countdown from replaced ones, and videoToken names the video request still awaiting
 * its result.
 */
#include "progression/GiftMenu.h"

#include "ads/RewardedVideo.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "menus/MainMenu.h"
#include "menus/Notice.h"
#include "progression/DoubleOffer.h"
#include "progression/Rewards.h"
#include "run/Tools.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <cstdio>

namespace velmora {

namespace {
const platform::Registration<GiftMenu> registration{"GiftMenu", [](auto& t) {
                                                        t.Reset(&GiftMenu::ResetClassState);
                                                        t.Field("getReward", &GiftMenu::getReward);
                                                        t.Field("adReward", &GiftMenu::adReward);
                                                        t.Field("doubleReward", &GiftMenu::doubleReward);
                                                        t.Field("giftTimerUI", &GiftMenu::giftTimerUI);
                                                        t.Field("frameAnim", &GiftMenu::frameAnim);
                                                        t.Field("giftButton", &GiftMenu::giftButton);
                                                        t.Field("lockedCaption", &GiftMenu::lockedCaption);
                                                        t.Field("readyCaption", &GiftMenu::readyCaption);
                                                        t.Field("amountUI", &GiftMenu::amountUI);
                                                        t.Field("notice", &GiftMenu::notice);
                                                        t.Op("Open", &GiftMenu::Open);
                                                        t.Op("Close", &GiftMenu::Close);
                                                        t.Op("Reward", &GiftMenu::Reward);
                                                        t.Op("AdReward", &GiftMenu::AdReward);
                                                        t.Op("SetDoubleAdReward",
                                                             &GiftMenu::SetDoubleAdReward);
                                                    }};

// Shows or hides one of the panel's optional nodes.
void Show(platform::Node* node, bool shown) {
    if (node != nullptr) {
        node->SetActive(shown);
    }
}

void AdvanceGiftAchievements() {
    Tools::AchievementIncrease("Gift Time!");
    Tools::AchievementIncrease("Because You Are Special!");
    Tools::AchievementIncrease("Every Day Like My Birthday!");
}

// Minutes to seconds: a configured 90 gives 5400.
float FullDuration() {
    return static_cast<float>(Initialization::Config().gifts.durationInMinutes * 60);
}
} // namespace

// A newer panel may have published itself before this one is destroyed; clearing `instance`
// regardless would end that panel's countdown.
GiftMenu::~GiftMenu() {
    if (instance == this) {
        instance = nullptr;
    }
}

void GiftMenu::OnCreate() {
    platform::Parts parts(*this);
    parts.Field(getReward, "getReward");
    parts.Field(adReward, "adReward");
    parts.Field(doubleReward, "doubleReward");
    parts.Field(giftTimerUI, "giftTimerUI");
    parts.Field(frameAnim, "frameAnim");
    if (!parts.Found()) {
        return;
    }
    instance = this;
}

void GiftMenu::OnStart() {
    const Data& config = Initialization::Config();
    if (!config.general.giftsActive) {
        // Switched off: no button, no mark, no countdown.
        Show(giftButton, false);
        GetNode().SetActive(false);
        return;
    }
    giftTimer = SavedData::GetFloat(SavedData::kGiftTimer);
    // A stored value that is not a number of seconds, or longer than a whole countdown, restarts it.
    const float full = std::max(FullDuration(), 0.0f);
    // The finite test is needed because NaN compares false with everything and would slip past the
    // range check. A negative stored time is let through: the countdown treats it as due. With a
    // configured duration of zero or less, `full` is 0 and any positive stored time drops to it.
    if (!std::isfinite(giftTimer) || giftTimer > full) {
        Tools::DisplayLog("<b>(Gifts)</b> Stored gift time out of range; the countdown restarts.");
        giftTimer = full;
    }
    if (amountUI != nullptr) {
        amountUI->text = std::to_string(config.gifts.rewardAmount);
    }
    doubleOffered = OfferDouble(doubleReward, config.gifts.showDoubleReward);
    if (config.gifts.showAdReward && config.general.orvexAdsActive) {
        adReward->SetActive(true);
    }
    // Started last, since the countdown works on the giftTimer loaded above and, when the gift is
    // due, SetControlsState reads doubleOffered.
    Tools::StartTimer();
}

// Raising the number retires the countdown already running: if run 3 is waiting out its second,
// countdownRun becomes 4, and run 3 wakes, sees the mismatch and ends without taking a second off.
void GiftMenu::StartCountdown(platform::Component& host) {
    host.StartRoutine(Countdown(++countdownRun));
}

void GiftMenu::StopCountdown() {
    ++countdownRun;
}

// Looks `instance` up again after each wait, so it never keeps a panel that has since been
// destroyed. The second is taken off and saved before it is waited for: from 2, the text shows
// 00:00:01, then 00:00:00 for a full second, and the step after that unlocks the gift.
platform::Routine GiftMenu::Countdown(int run) {
    while (run == countdownRun && instance != nullptr) {
        GiftMenu& gift = *instance;
        if (gift.giftTimer <= 0.0f) {
            MainMenu::ActivateMark("Gifts");
            gift.SetControlsState(true);
            co_return;
        }
        gift.giftTimer -= 1.0f;
        SavedData::SetFloat(SavedData::kGiftTimer, gift.giftTimer);
        gift.giftTimerUI->text = TimerText(gift.giftTimer);
        co_await platform::Seconds(1.0f);
    }
}

void GiftMenu::SetControlsState(bool state) {
    const Gifts& gifts = Initialization::Config().gifts;
    getReward->SetActive(state);
    if (gifts.showAdReward) {
        adReward->SetActive(!state);
    }
    if (doubleOffered) {
        doubleReward->SetActive(state);
    }
    // The enabled state of this text is the panel's lock: Available() reads it, not giftTimer. It
    // therefore has to change before Open() picks the clip, and a timer that has just reached 0
    // still counts as locked until the countdown's next step.
    giftTimerUI->SetEnabled(!state);
    Show(lockedCaption, !state);
    Show(readyCaption, state);
    Open(); // the frame follows the state while the panel is up
}

bool GiftMenu::Available() const {
    return !giftTimerUI->IsEnabled();
}

// The panel's controls do nothing on a panel that is off (a part is missing).
void GiftMenu::Open() {
    if (IsEnabled()) {
        frameAnim->Play(Available() ? "GiftAvailable" : "GiftLocked");
    }
}

void GiftMenu::Reward() {
    if (!IsEnabled() || !Available()) {
        return; // a second press after collecting
    }
    Pay(1);
}

void GiftMenu::AdReward() {
    if (IsEnabled() && !Available()) {
        RequestVideo(1);
    }
}

void GiftMenu::SetDoubleAdReward() {
    if (IsEnabled() && Available()) {
        RequestVideo(2);
    }
}

// The poll is stopped before the outcome is checked here, so the two cannot both pay for the same
// video.
void GiftMenu::Close() {
    StopAllRoutines();
    // A video that finished since the poll's last check was watched: closing the panel pays it now.
    if (videoToken != 0 && RewardedVideo::Check(videoToken) == RewardedVideo::Outcome::Finished) {
        Pay(videoFactor);
    }
    videoToken = 0;
}

// Stopping the routines first leaves a single poll running, the one for the newest token. The
// factor is also kept in videoFactor because Close may have to pay without the poll.
void GiftMenu::RequestVideo(int factor) {
    StopAllRoutines();
    videoToken = RewardedVideo::Show(videoToken);
    videoFactor = factor;
    StartRoutine(CheckAdState(factor, videoToken));
}

platform::Routine GiftMenu::CheckAdState(int factor, int token) {
    RewardedVideo::Outcome outcome = RewardedVideo::Outcome::Waiting;
    co_await RewardedVideo::Poll(token, outcome);
    // Cleared before paying, so that a later Close finds no request and does not pay this video
    // again.
    videoToken = 0;
    if (outcome == RewardedVideo::Outcome::Finished) {
        Pay(factor);
    } else if (outcome == RewardedVideo::Outcome::Unfinished && notice != nullptr) {
        notice->Show(RewardedVideo::NoticeText());
    }
}

void GiftMenu::Pay(int factor) {
    // The gift is locked before its coins are announced and saved as locked in the write that announces
    // them, so that no order of presses, videos or a kill can pay it twice or lose it.
    ResetTimer();
    // With a rewardAmount of 50, a plain gift announces 50 coins and a doubled one 100. giftTimer
    // already holds the full duration here, which is the value saved with the reward.
    Rewards::ShowReward(factor * Initialization::Config().gifts.rewardAmount,
                        {{SavedData::kGiftTimer, giftTimer}});
    Tools::StartTimer(); // after: its countdown saves the timer too
    AdvanceGiftAchievements();
}

// The countdown is retired before the timer is refilled, so none runs until Tools::StartTimer is
// called again. The new time is set in memory only; saving it is left to the caller.
void GiftMenu::ResetTimer() {
    StopAllRoutines();
    StopCountdown();
    SetControlsState(false);
    giftTimer = FullDuration();
}

// Fractions are cut off and negative times count as zero: 3725.9 gives "01:02:05", -0.5 gives
// "00:00:00", and 360000 gives "100:00:00".
std::string GiftMenu::TimerText(float seconds) {
    long t = seconds > 0.0f ? static_cast<long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
    return text;
}

void GiftMenu::ResetClassState() {
    instance = nullptr;
    countdownRun = 0;
}

} // namespace velmora
