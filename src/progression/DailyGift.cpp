/*
 * Decides whether a gift is due, shows it, and pays it once, plain or doubled after a video.
 * CheckDailyGift weighs the saved rung and collection time against the configuration, then either
 * plays the start transition or opens the panel through OpenDailyGift. Opening raises `offered`;
 * both collect controls end in Claim, which lowers it again, pays, and saves the next rung with
 * the time. The next check reads those two saved values, so progress on the ladder lives in
 * SavedData rather than in this object.
 */
#include "progression/DailyGift.h"

#include "ads/RewardedVideo.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "config/TextIds.h"
#include "menus/MenuState.h"
#include "menus/Notice.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "progression/DoubleOffer.h"
#include "progression/Rewards.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/LocalClock.h"
#include "platform/ui/Text.h"

#include <charconv>
#include <string>
#include <string_view>

namespace velmora {

namespace {
const platform::Registration<DailyGift> registration{"DailyGift", [](auto& t) {
                                                         t.Reset(&DailyGift::ResetClassState);
                                                         t.Field("dailyGiftMenu", &DailyGift::dailyGiftMenu);
                                                         t.Field("getDoubleReward",
                                                                 &DailyGift::getDoubleReward);
                                                         t.Field("reward", &DailyGift::reward);
                                                         t.Field("dayUI", &DailyGift::dayUI);
                                                         t.Field("notice", &DailyGift::notice);
                                                         t.Op("CheckDailyGift", &DailyGift::CheckDailyGift);
                                                         t.Op("Reward", &DailyGift::Reward);
                                                         t.Op("DoubleAdReward", &DailyGift::DoubleAdReward);
                                                     }};

constexpr const char* kTag = "<b>(Daily Gifts)</b> ";

// Reads a run of 1 to `maxDigits` digits.
bool ReadNumber(std::string_view& text, int maxDigits, int& out) {
    // Counting stops at maxDigits, at most 4 in the calls below, so the number fits an int and
    // from_chars cannot overflow. Without a leading digit, text and out stay as they were.
    size_t n = 0;
    while (n < text.size() && n < static_cast<size_t>(maxDigits) && text[n] >= '0' && text[n] <= '9') {
        ++n;
    }
    if (n == 0) {
        return false;
    }
    std::from_chars(text.data(), text.data() + n, out);
    text.remove_prefix(n);
    return true;
}

// Consumes exactly one expected separator; on a mismatch the text is left as it was.
bool Skip(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

// The phone version's form: "M/D/YYYY h:mm:ss AM" (or with a 24-hour clock and no AM/PM).
bool ParseOldForm(std::string_view text, platform::DateTime& out) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Each call cuts what it read off the front of text, so the order of the calls is the grammar,
    // and the first failure ends the chain. From "3/7/2021 9:05:00 PM" only " PM" is left for the
    // test below.
    if (!ReadNumber(text, 2, month) || !Skip(text, '/') || !ReadNumber(text, 2, day) || !Skip(text, '/') ||
        !ReadNumber(text, 4, year) || !Skip(text, ' ') || !ReadNumber(text, 2, hour) || !Skip(text, ':') ||
        !ReadNumber(text, 2, minute) || !Skip(text, ':') || !ReadNumber(text, 2, second)) {
        return false;
    }
    if (text == " AM" || text == " PM") {
        // Beside AM or PM only the hours 1 to 12 make sense; 0 or 13 is refused rather than
        // shifted to another time of day.
        if (hour < 1 || hour > 12) {
            return false;
        }
        // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives
        // 12 and 3 PM gives 15.
        hour = hour % 12 + (text == " PM" ? 12 : 0);
    } else if (!text.empty()) {
        return false;
    }
    // The digit counts alone would let through a month 13 or a minute 75, so the values are
    // checked together before out is written.
    if (!platform::DateTime::IsValid(year, month, day, hour, minute, second)) {
        return false;
    }
    out = platform::DateTime(year, month, day, hour, minute, second);
    return true;
}

void StartTransition() {
    ScreenChanger::ToStartAnim();
}
} // namespace

DailyGift::~DailyGift() {
    // Cleared only while it still points at this object, so that an instance published since by
    // another one stays.
    if (instance == this) {
        instance = nullptr;
    }
}

void DailyGift::OnCreate() {
    platform::Parts parts(*this);
    parts.Field(dailyGiftMenu, "dailyGiftMenu");
    if (parts.Found()) {
        instance = this; // a daily gift that is off is never the start screen's
    }
}

// Tries the form that StoredTimeText writes first and falls back to the old one only when that
// fails.
bool DailyGift::ParseStoredTime(const std::string& text, platform::DateTime& out) {
    return platform::DateTime::TryParse(text, out) || ParseOldForm(text, out);
}

std::string DailyGift::StoredTimeText(platform::DateTime time) {
    return time.ToString();
}

// Gives CheckDailyGift the shortest wait between two gifts. A negative setting yields an empty
// span, and no duration that reaches the comparison is below that, so a gift is due. A setting of
// 30 is logged but still gives 30 hours.
platform::TimeSpan DailyGift::Threshold(int rewardTimeout) {
    if (rewardTimeout < 0) {
        Tools::DisplayLog(std::string(kTag) + "rewardTimeout " + std::to_string(rewardTimeout) +
                          " is below 0 hours; a gift is due at every start.");
        return {};
    }
    if (rewardTimeout > 23) {
        Tools::DisplayLog(std::string(kTag) + "rewardTimeout " + std::to_string(rewardTimeout) +
                          " is above 23 hours; it is counted as that many whole hours.");
    }
    return platform::TimeSpan(rewardTimeout, 0, 0);
}

// Fails without an engine or a clock service and leaves `now` untouched. The callers decide what
// that means: CheckDailyGift withholds the gift, Claim stores a default time.
bool DailyGift::Now(platform::DateTime& now) {
    platform::Engine* engine = platform::Engine::Current();
    if (engine == nullptr || engine->services.clock == nullptr) {
        return false;
    }
    now = engine->services.clock->Now();
    return true;
}

// Each return that offers no gift plays the start transition first, since the start would
// otherwise stay waiting; only the path to the end skips it and sets StartMenu::startGame. An
// offer left from an earlier check is withdrawn before anything else.
void DailyGift::CheckDailyGift() {
    offered = false;
    if (!IsEnabled()) {
        // Without its panel no gift could be collected: the start goes on to the menu.
        StartTransition();
        return;
    }
    const Data& config = Initialization::Config();
    const DailyGifts& gifts = config.dailyGifts;
    if (!config.general.dailyGiftActive) {
        StartTransition();
        return;
    }
    giftNumber = SavedData::GetInt(SavedData::kDailyGiftNumber);
    if (giftNumber < 0) {
        Tools::DisplayLog(std::string(kTag) + "Stored gift number " + std::to_string(giftNumber) +
                          " is below 0; the ladder starts again.");
        giftNumber = 0;
    }
    const int rungs = static_cast<int>(gifts.dailyRewardAmount.size());
    // Claim saves the rung after the one paid without wrapping it, so the wrap happens here. With
    // 7 rungs the last claim stores 7; a looping ladder then goes on with rung 0, whose claim
    // stores 1, while one that does not loop gives no more gifts.
    if (giftNumber >= rungs) {
        // An empty ladder is finished whether or not it loops.
        if (!gifts.loopReward || rungs == 0) {
            StartTransition();
            return;
        }
        giftNumber = 0;
    }
    previousDate = SavedData::GetString(SavedData::kDailyGiftPreviousTime);
    // No stored time counts as no gift collected yet: the first one is due at once, without asking
    // the clock.
    if (!previousDate.empty()) {
        platform::DateTime now;
        platform::DateTime previous;
        if (!Now(now)) {
            StartTransition();
            return;
        }
        if (!ParseStoredTime(previousDate, previous)) {
            // Never a gift at every start: the interval starts again from now.
            Tools::DisplayLog(std::string(kTag) + "Stored time of the last gift is unreadable (\"" +
                              previousDate + "\"); the next gift comes one interval from now.");
            SavedData::SetString(SavedData::kDailyGiftPreviousTime, StoredTimeText(now));
            StartTransition();
            return;
        }
        duration = now - previous;
        if (duration < platform::TimeSpan()) {
            // The clock was set back: count the interval from now rather than wait for the old time.
            Tools::DisplayLog(std::string(kTag) + "Last gift was stored " + (-duration).ToString() +
                              " in the future; the next gift comes one interval from now.");
            SavedData::SetString(SavedData::kDailyGiftPreviousTime, StoredTimeText(now));
            StartTransition();
            return;
        }
        Tools::DisplayLog(std::string(kTag) + "Last gift was opened " + duration.ToString() + " before.");
        // The wait ends exactly on the threshold: with a rewardTimeout of 20, a gift opened
        // 19:59:59 ago still blocks the next one, and one opened 20:00:00 ago does not.
        if (duration < Threshold(gifts.rewardTimeout)) {
            StartTransition();
            return;
        }
    }
    if (Rewards::rewardMenu == nullptr) {
        // Without the pop-up the gift could never be collected and the start would wait for good.
        Tools::DisplayLog(std::string(kTag) +
                          "No reward pop-up in the scene; the gift waits for a later start.");
        StartTransition();
        return;
    }
    OpenDailyGift();
    StartMenu::startGame = true;
}

void DailyGift::OpenDailyGift() {
    if (!IsEnabled()) {
        return; // off: the panel is missing
    }
    const DailyGifts& gifts = Initialization::Config().dailyGifts;
    // This check is what lets Claim index the same list without one, as `offered` is raised only
    // past this point.
    if (giftNumber < 0 || giftNumber >= static_cast<int>(gifts.dailyRewardAmount.size())) {
        return;
    }
    // Called for its effect alone: with doubling not configured, or offline, the control is hidden
    // and "Collect" is centred.
    OfferDouble(getDoubleReward, gifts.doubleAdReward);
    if (reward != nullptr) {
        reward->text = std::to_string(gifts.dailyRewardAmount[static_cast<size_t>(giftNumber)]);
    }
    if (dayUI != nullptr) {
        dayUI->SetTextId("daily_gift.day", {{"day", std::to_string(giftNumber + 1)}});
    }
    // Raised before the panel opens, so that its controls find an open offer from the first press.
    offered = true;
    dailyGiftMenu->OpenMenu();
}

void DailyGift::Reward() {
    Claim(1);
}

void DailyGift::DoubleAdReward() {
    if (!offered) {
        return;
    }
    // Ends the poll of an earlier press, so that a single routine waits for the token returned by
    // Show.
    StopAllRoutines();
    videoToken = RewardedVideo::Show(videoToken); // a second press keeps a video finished unpaid
    StartRoutine(CheckAdState(2, videoToken));
}

// Waits for the video to settle, then pays through Claim; the panel closes only if Claim did pay.
// The notice needs an offer that is still open, as otherwise there is nothing left to try again
// for.
platform::Routine DailyGift::CheckAdState(int factor, int token) {
    RewardedVideo::Outcome outcome = RewardedVideo::Outcome::Waiting;
    co_await RewardedVideo::Poll(token, outcome);
    if (outcome == RewardedVideo::Outcome::Finished && Claim(factor)) {
        dailyGiftMenu->CloseMenu();
    } else if (outcome == RewardedVideo::Outcome::Unfinished && offered && notice != nullptr) {
        notice->Show(RewardedVideo::NoticeText()); // the gift still waits, plain or doubled
    }
}

// Both ways of collecting are paid here. Lowering `offered` first makes a second call, from a
// repeated press or a late video, return false without paying. Stopping the routines drops a poll
// still running when the plain gift is taken.
bool DailyGift::Claim(int factor) {
    if (!offered) {
        return false; // already claimed, or no gift is due
    }
    offered = false;
    StopAllRoutines();
    // Read before giftNumber moves on. For rung 2 worth 50 and a factor of 2, the pop-up gets 100
    // and 3 is saved as the next rung.
    const int amount = Initialization::Config().dailyGifts.dailyRewardAmount[static_cast<size_t>(giftNumber)];
    platform::DateTime now;
    // A first gift can be offered without a clock, because the check asks for the time only when
    // an earlier collection is stored; a default DateTime is saved then.
    if (!Now(now)) {
        now = platform::DateTime();
    }
    // The ladder is saved as advanced (rung and time) in the write that announces the coins, so that
    // nothing can pay this rung twice, skip it or lose it.
    ++giftNumber;
    Rewards::ShowReward(factor * amount, {{SavedData::kDailyGiftNumber, giftNumber},
                                          {SavedData::kDailyGiftPreviousTime, StoredTimeText(now)}});
    // A gift opened is a gift opened, doubled or not.
    Tools::AchievementIncrease("Gift Time!");
    Tools::AchievementIncrease("Because You Are Special!");
    Tools::AchievementIncrease("Every Day Like My Birthday!");
    return true;
}

// Resets the statics only; the rung, the offer and the video token belong to each object.
void DailyGift::ResetClassState() {
    instance = nullptr;
    duration = {};
}

} // namespace velmora
