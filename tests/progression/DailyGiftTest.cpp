/*
 * Tests when the daily gift is offered, which rung it pays and how the start sequence goes on
 * around it. Each test puts a gift number and a time into the preferences, then builds a start
 * screen at a chosen clock time and runs the gift check. A due gift raises a static flag and holds
 * back the start transition until it is collected; otherwise the transition plays at once.
 * Collecting pays the wallet through the reward pop-up and writes the next number and time, which
 * a later launch reads back.
 */
#include "progression/DailyGift.h"

#include "tests/progression/GiftsFixture.h"

#include "platform/ui/Text.h"

namespace velmora::test {
namespace {

// Preferences outlive a launch, so a test that launches twice carries over its wallet, gift number
// and achievement count unless it clears them.
class DailyGiftTest : public GiftsFixture {
  protected:
    void SetUp() override {
        GiftsFixture::SetUp();
        data->general.dailyGiftActive = true;
        data->general.achievementsActive = true;
        // In order: the timeout in hours, whether a video may double the gift, whether the ladder
        // loops, and the seven rungs.
        data->dailyGifts = {20, true, true, {20, 30, 40, 50, 75, 100, 200}};
        Achievement a;
        a.name = "Gift Time!";
        // A target of 100 is far above the two gifts the claim test opens, so the value stored
        // under the name can be read there as a plain count.
        a.scoreToReach = 100;
        a.saveScore = true;
        data->achievements.push_back(a);
    }
    // A launch at `now`: the scene loads and the start screen checks the daily gift. `withPanel` false:
    // the scene leaves the gift's panel unset.
    DailyGift& Launch(platform::DateTime now, bool withPanel = true) {
        // The clock has to be set before the gift check, which measures the elapsed time against
        // it.
        UseClock(now);
        LoadWith([withPanel](platform::Node& root) {
            platform::Node& start = root.CreateChild("Start");
            auto& gift = start.Add<DailyGift>();
            platform::Node& panel = start.CreateChild("Daily Gift");
            panel.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow", "Animations/UI/MenuShrink"};
            auto& menu = panel.Add<MenuState>();
            // Only the field is left null; the panel node and its children still exist, so
            // AmountShown and DoubleShown work in both cases.
            gift.dailyGiftMenu = withPanel ? &menu : nullptr;
            gift.getDoubleReward = &panel.CreateChild("Double");
            gift.reward = &panel.CreateChild("Amount").Add<platform::Text>();
        });
        DailyGift& gift = *engine->Root().Child("Start")->Get<DailyGift>();
        gift.CheckDailyGift();
        return gift;
    }
    // The flag is static and not tied to the scene, so a test clears it before a launch that must
    // not offer if an earlier one may have set it.
    bool Offered() { return StartMenu::startGame; }
    std::string AmountShown() {
        return engine->Root().Find("Start/Daily Gift/Amount")->Get<platform::Text>()->text;
    }
    // Counts the parents too: the control is shown only if the panel above it is active as well.
    bool DoubleShown() { return engine->Root().Find("Start/Daily Gift/Double")->ActiveInHierarchy(); }
    // The number is how many gifts were collected, which makes it the index of the next rung: 3
    // leads to the fourth rung, 50.
    void Store(int number, const std::string& time) {
        prefs.SetInt("DailyGiftNumber", number);
        prefs.SetString("DailyGiftPreviousTime", time);
    }
    // Collects the offered gift and its pop-up.
    void CollectDaily(DailyGift& gift) {
        // Reward only claims the gift; the balance changes once Collect has taken the pop-up's
        // amount.
        gift.Reward();
        Collect();
    }
};

TEST_F(DailyGiftTest, TheLadderOffersTheNextRungOnceTheTimeoutHasPassed) {
    struct Case {
        const char* name;
        int stored;
        std::string previous; // "" for none
        platform::DateTime now;
        bool due;
        const char* amount;
    };
    // The amounts follow from stored % 7: 5 gives rung 100 even after ten days, since time away
    // skips no rungs, and 7 wraps to 0, which pays 20 and stores 1.
    const Case cases[] = {
        {"first check", 0, "", {2026, 12, 24, 10, 0, 0}, true, "20"},
        {"19:59 after", 3, "2026-12-23 14:01:00", {2026, 12, 24, 10, 0, 0}, false, ""},
        {"20:00 after", 3, "2026-12-23 14:00:00", {2026, 12, 24, 10, 0, 0}, true, "50"},
        {"across midnight and the month", 2, "2026-11-30 23:30:00", {2026, 12, 1, 19, 30, 0}, true, "40"},
        {"one second short across a year", 2, "2026-12-31 23:30:00", {2027, 1, 1, 19, 29, 59}, false, ""},
        {"ten days away: one gift, the next rung",
         5,
         "2026-12-14 10:00:00",
         {2026, 12, 24, 10, 0, 0},
         true,
         "100"},
        {"the old form", 1, "12/23/2026 2:00:00 PM", {2026, 12, 24, 10, 0, 0}, true, "30"},
        {"the old form, not yet", 1, "12/23/2026 2:00:01 PM", {2026, 12, 24, 10, 0, 0}, false, ""},
        {"last rung looped", 7, "2026-12-20 10:00:00", {2026, 12, 24, 10, 0, 0}, true, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMenu::startGame = false;
        // Also empties the wallet, so the balance below equals this case's amount alone.
        prefs.DeleteAll();
        if (!c.previous.empty()) {
            Store(c.stored, c.previous);
        }
        DailyGift& gift = Launch(c.now);
        EXPECT_EQ(Offered(), c.due);
        EXPECT_EQ(StartTransitionPlaying(), !c.due);
        if (c.due) {
            EXPECT_EQ(AmountShown(), c.amount);
            CollectDaily(gift);
            EXPECT_EQ(Balance(), std::stoi(c.amount));
            EXPECT_TRUE(StartTransitionPlaying()); // released by the collection
            EXPECT_EQ(prefs.GetInt("DailyGiftNumber"), (c.stored % 7) + 1);
            // Collecting rewrites the time in the current form, which also replaces a time stored
            // in the old one.
            EXPECT_EQ(prefs.GetString("DailyGiftPreviousTime"), c.now.ToString());
        }
    }
}

TEST_F(DailyGiftTest, AFinishedLadderWithoutLoopAndAnEmptyLadderOfferNothing) {
    data->dailyGifts.loopReward = false;
    // Seven gifts collected and weeks gone by: the timeout has passed, so only the missing loop
    // withholds the gift.
    Store(7, "2026-12-01 10:00:00");
    Launch({2026, 12, 24, 10, 0, 0});
    EXPECT_FALSE(Offered());
    EXPECT_TRUE(StartTransitionPlaying());

    for (bool loop : {true, false}) {
        // With no rungs there is no count to wrap around, so looping must not matter here.
        data->dailyGifts = {20, true, loop, {}};
        prefs.DeleteAll();
        Launch({2026, 12, 24, 10, 0, 0});
        EXPECT_FALSE(Offered()) << loop;
        EXPECT_TRUE(StartTransitionPlaying()) << loop;
    }
}

TEST_F(DailyGiftTest, BadStoredTimesAndTimeoutsRecoverWithTheStartTransitionPlaying) {
    struct Case {
        const char* name;
        std::string previous;
        int timeout;
        bool due;
        std::string storedAfter; // the collection time kept or written
    };
    const platform::DateTime now{2026, 12, 24, 10, 0, 0};
    // The two 30-hour cases lie 29 and 30 hours back. Both span more than a day, so they fail if
    // only the hours within a day are compared: 29 hours would read as 5.
    const Case cases[] = {
        {"unreadable: the interval starts again now", "yesterday-ish", 20, false, now.ToString()},
        {"February 30th", "2026-02-30 10:00:00", 20, false, now.ToString()},
        {"in the future (clock set back)", "2027-06-01 10:00:00", 20, false, now.ToString()},
        {"timeout below 0 counts as 0", "2026-12-24 09:59:59", -3, true, now.ToString()},
        {"timeout of 30 hours: not yet", "2026-12-23 05:00:00", 30, false, "2026-12-23 05:00:00"},
        {"timeout of 30 hours: due", "2026-12-23 04:00:00", 30, true, now.ToString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMenu::startGame = false;
        prefs.DeleteAll();
        data->dailyGifts.rewardTimeout = c.timeout;
        Store(2, c.previous);
        DailyGift& gift = Launch(now);
        EXPECT_EQ(Offered(), c.due);
        if (c.due) {
            CollectDaily(gift);
        }
        EXPECT_TRUE(StartTransitionPlaying());
        EXPECT_EQ(prefs.GetString("DailyGiftPreviousTime"), c.storedAfter);
        EXPECT_EQ(prefs.GetInt("DailyGiftNumber"), c.due ? 3 : 2);
    }
    // After an unreadable time the next gift comes one interval later, not at every start.
    prefs.DeleteAll();
    data->dailyGifts.rewardTimeout = 20;
    Store(2, "garbage");
    // This launch replaces the unreadable time with 10:00 on the 24th. Two hours later is too
    // early; 06:00 on the 25th is exactly 20 hours on, so the gift is due.
    Launch(now);
    StartMenu::startGame = false;
    Launch({2026, 12, 24, 12, 0, 0});
    EXPECT_FALSE(Offered());
    Launch({2026, 12, 25, 6, 0, 0});
    EXPECT_TRUE(Offered());
}

TEST_F(DailyGiftTest, TheFirstClaimWinsWhateverTheOrderOfPressesAndVideos) {
    Store(6, "2026-12-20 10:00:00"); // the last rung: a second claim would read past it
    DailyGift& gift = Launch({2026, 12, 24, 10, 0, 0});
    Run(1.5f);
    ASSERT_TRUE(DoubleShown());
    ads.SetVideoOutcome("finished");
    gift.DoubleAdReward();
    Run(2.0f);
    gift.Reward(); // collected plainly while the video still plays
    gift.Reward(); // and pressed again during the close clip
    Run(8.0f);     // the video finishes after the plain collection
    // The plain claim stands at 200: the late video neither doubles it to 400 nor moves the ladder
    // on again.
    EXPECT_EQ(Rewards::reward, 200);
    Collect();
    EXPECT_EQ(Balance(), 200);
    EXPECT_EQ(prefs.GetInt("DailyGiftNumber"), 7);
    EXPECT_EQ(prefs.GetInt("Gift Time!"), 1);

    // A finished double video pays twice the rung, once, and counts as a gift opened like a plain one.
    Store(0, "2026-12-20 10:00:00");
    // The preferences are kept here, so the first rung doubled, 40, adds to the earlier 200, and
    // the achievement goes from 1 to 2.
    DailyGift& again = Launch({2026, 12, 24, 10, 0, 0});
    again.DoubleAdReward();
    Run(7.0f);
    // The finished video has already claimed the gift, so this press must not put the plain 20 in
    // place of 40.
    again.Reward();
    EXPECT_EQ(Rewards::reward, 40);
    Collect();
    EXPECT_EQ(Balance(), 240);
    EXPECT_EQ(prefs.GetInt("DailyGiftNumber"), 1);
    EXPECT_EQ(prefs.GetInt("Gift Time!"), 2);
}

TEST_F(DailyGiftTest, OfflineOrSwitchedOffTheDoubleControlIsHidden) {
    for (bool online : {true, false}) {
        for (bool doubling : {true, false}) {
            // With nothing stored each launch is a first check, so a gift is due in all four
            // combinations and only the two switches decide.
            prefs.DeleteAll();
            SetOnline(online);
            data->dailyGifts.doubleAdReward = doubling;
            Launch({2026, 12, 24, 10, 0, 0});
            EXPECT_EQ(DoubleShown(), online && doubling) << online << doubling;
        }
    }
    data->general.dailyGiftActive = false;
    prefs.DeleteAll();
    // The launches above left their offers uncollected, so the flag may still be set.
    StartMenu::startGame = false;
    Launch({2026, 12, 24, 10, 0, 0});
    EXPECT_FALSE(Offered());
    EXPECT_TRUE(StartTransitionPlaying());
}

// A daily gift without its panel says so and stays off: a due gift is not offered, nothing is paid, and the
// start goes on to the menu rather than wait on a panel that cannot show.
TEST_F(DailyGiftTest, AGiftMissingItsPanelLogsItAndTheStartGoesOnToTheMenu) {
    DailyGift& gift = Launch(platform::DateTime(2026, 6, 1, 12, 0, 0), false);
    EXPECT_EQ(ErrorLines(),
              "DailyGift on Start is switched off: its field dailyGiftMenu names no MenuState\n");
    EXPECT_FALSE(gift.IsEnabled());
    // No instance is registered, so code that goes through it finds no gift to open.
    EXPECT_EQ(DailyGift::instance, nullptr);
    EXPECT_FALSE(Offered());
    EXPECT_TRUE(StartTransitionPlaying());
    // Being disabled does not stop direct calls, so each of these methods has to refuse by itself.
    // The number stays unwritten, so the gift is not used up.
    gift.OpenDailyGift();
    gift.Reward();
    gift.DoubleAdReward();
    Collect();
    Run(1.0f);
    EXPECT_EQ(Balance(), 0);
    EXPECT_FALSE(prefs.HasKey("DailyGiftNumber"));
    EXPECT_EQ(AmountShown(), "");
}

} // namespace
} // namespace velmora::test
