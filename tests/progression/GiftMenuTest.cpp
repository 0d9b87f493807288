/*
 * Builds a gift panel in code, drives its GiftMenu through simulated time and checks the
 * countdown, the controls and the payouts. A test writes its settings and saved values first, then
 * calls LoadGift, which builds the scene and runs one tick. It presses controls by calling the
 * component's methods, moves time on with Run, and reads the outcome from prefs, the nodes and
 * Rewards::reward. A payout is pending in Rewards::reward until Collect() brings it into the
 * balance. Prefs outlive a LoadGift, so loading twice in one test acts as a reload.
 */
#include "progression/GiftMenu.h"

#include "tests/progression/GiftsFixture.h"

#include "platform/animation/Animation.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// SetUp prepares only the configuration; each test calls LoadGift itself so that it can still
// change data or prefs before the panel's first activation reads them.
class GiftMenuTest : public GiftsFixture {
  protected:
    void SetUp() override {
        GiftsFixture::SetUp();
        data->general.giftsActive = true;
        data->general.achievementsActive = true;
        // A gift of 50 coins every 120 minutes. 120 * 60 = 7200 s, and the first countdown step is
        // taken at once, hence the 7199 the tests expect.
        data->gifts = {50, 120, true, true};
        // Progress is stored in prefs under the achievement's name, which is how GiftAchievement
        // reads it. The score to reach is far above the few gifts a test collects, so the counts
        // stay partial.
        for (const char* name : {"Gift Time!", "Because You Are Special!", "Every Day Like My Birthday!"}) {
            Achievement a;
            a.name = name;
            a.scoreToReach = 100;
            a.saveScore = true;
            data->achievements.push_back(a);
        }
    }
    // `unset` names a reference of the panel the scene leaves unset.
    void LoadGift(const std::string& unset = "") {
        LoadWith([&unset](platform::Node& root) {
            // The button sits beside the panel, not inside it. Tests look both up again by these
            // names, so a rename has to be made there too.
            platform::Node& button = root.CreateChild("Gifts");
            platform::Node& panel = root.CreateChild("Gift Panel");
            auto& gift = panel.Add<GiftMenu>();
            gift.giftButton = &button;
            gift.getReward = &panel.CreateChild("Collect");
            gift.adReward = &panel.CreateChild("Now");
            gift.doubleReward = &panel.CreateChild("Double");
            // The scene's look is the locked one.
            gift.getReward->SetActive(false);
            gift.adReward->SetActive(false);
            gift.doubleReward->SetActive(false);
            gift.giftTimerUI = &panel.CreateChild("Timer").Add<platform::Text>();
            gift.frameAnim = &panel.CreateChild("Frame").Add<platform::Animation>();
            gift.frameAnim->clips = {"Animations/Gift/GiftLocked", "Animations/Gift/GiftAvailable"};
            // The references are cleared last because the SetActive calls above go through them.
            // The child node itself stays in the scene; only the panel's pointer to it is null.
            if (unset == "getReward") {
                gift.getReward = nullptr;
            } else if (unset == "adReward") {
                gift.adReward = nullptr;
            } else if (unset == "doubleReward") {
                gift.doubleReward = nullptr;
            } else if (unset == "giftTimerUI") {
                gift.giftTimerUI = nullptr;
            } else if (unset == "frameAnim") {
                gift.frameAnim = nullptr;
            }
        });
        Tick(); // the countdown's first step is in the panel's first activation
    }
    // Valid only after a load that left the panel switched on; a panel missing a part leaves the
    // instance null.
    GiftMenu& Gift() { return *GiftMenu::instance; }
    bool Shown(const char* control) {
        return engine->Root().Find(std::string("Gift Panel/") + control)->ActiveInHierarchy();
    }
    std::string TimerShown() { return Gift().giftTimerUI->text; }
    int GiftAchievement() { return prefs.GetInt("Gift Time!"); }
};

// A panel missing a part says which and stays off: no countdown runs and its controls pay nothing.
TEST_F(GiftMenuTest, APanelMissingAPartLogsItAndPaysNothing) {
    const std::string off = "GiftMenu on Gift Panel is switched off: ";
    struct Case {
        const char* unset;
        std::string error;
    };
    const Case cases[] = {
        {"getReward", off + "its field getReward names no node"},
        {"adReward", off + "its field adReward names no node"},
        {"doubleReward", off + "its field doubleReward names no node"},
        {"giftTimerUI", off + "its field giftTimerUI names no Text"},
        {"frameAnim", off + "its field frameAnim names no Animation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unset);
        // Saved values and log lines would carry over from the case before, and the key check and
        // the count of one error must speak for this case alone.
        prefs.DeleteAll();
        log.lines.clear();
        LoadGift(c.unset);
        Run(2.0f);
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, c.error));
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);
        EXPECT_EQ(GiftMenu::instance, nullptr);
        // There is no instance to go through here, so the component is fetched from the scene
        // tree.
        auto& gift = *engine->Root().Child("Gift Panel")->Get<GiftMenu>();
        EXPECT_FALSE(gift.IsEnabled());
        // Being disabled does not stop a direct call, so each of these entry points has to refuse
        // by itself.
        gift.Open();
        gift.Reward();
        gift.AdReward();
        gift.SetDoubleAdReward();
        Run(1.0f);
        EXPECT_FALSE(prefs.HasKey("GiftTimer"));
        EXPECT_EQ(Balance(), 0);
    }
}

TEST_F(GiftMenuTest, TimerTextShowsHoursMinutesAndSeconds) {
    // 3725 = 1 * 3600 + 2 * 60 + 5. Hours neither wrap into days nor stop at two digits (360000 /
    // 3600 = 100), and a negative time shows as zero.
    const std::pair<float, const char*> cases[] = {
        {3725.0f, "01:02:05"}, {7199.0f, "01:59:59"},    {259199.0f, "71:59:59"},
        {0.0f, "00:00:00"},    {360000.0f, "100:00:00"}, {-5.0f, "00:00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(GiftMenu::TimerText(seconds), text) << seconds;
    }
}

TEST_F(GiftMenuTest, FirstLaunchOffersTheGiftAndCollectingPaysOnceAndLocksIt) {
    LoadGift();
    EXPECT_TRUE(Shown("Collect"));
    EXPECT_TRUE(Shown("Double"));
    EXPECT_FALSE(Shown("Now"));
    // The text component is what gets switched off while a gift waits, so this asks the component
    // and not its node.
    EXPECT_FALSE(Gift().giftTimerUI->IsEnabled());
    EXPECT_EQ(prefs.GetInt("GiftsMark"), 1);

    Gift().Reward();
    Gift().Reward(); // pressed again while the pop-up opens
    EXPECT_EQ(Rewards::reward, 50);
    // The press itself restarts the countdown and locks the gift, before the pending 50 is
    // collected.
    EXPECT_EQ(prefs.GetFloat("GiftTimer"), 7199.0f);
    EXPECT_EQ(TimerShown(), "01:59:59");
    EXPECT_FALSE(Shown("Collect"));
    EXPECT_TRUE(Shown("Now"));
    EXPECT_TRUE(Gift().giftTimerUI->IsEnabled());
    Collect();
    EXPECT_EQ(Balance(), 50);
    EXPECT_EQ(GiftAchievement(), 1);
    Run(10.0f);
    EXPECT_EQ(prefs.GetFloat("GiftTimer"), 7189.0f);
    EXPECT_EQ(Balance(), 50);
}

TEST_F(GiftMenuTest, CountdownSurvivesReloadsAndRelaunchesAndUnlocksAtZero) {
    prefs.SetFloat("GiftTimer", 600.0f);
    LoadGift();
    EXPECT_EQ(prefs.GetFloat("GiftTimer"), 599.0f); // one step at once
    EXPECT_EQ(TimerShown(), "00:09:59");
    Run(100.0f);
    EXPECT_EQ(prefs.GetFloat("GiftTimer"), 499.0f);
    LoadGift(); // a reload: the new panel carries on from the saved value
    EXPECT_EQ(prefs.GetFloat("GiftTimer"), 498.0f);
    // 498 - 497 leaves 1, the last second at which the gift is still locked.
    Run(497.0f);
    EXPECT_EQ(TimerShown(), "00:00:01");
    EXPECT_FALSE(Shown("Collect"));
    Run(2.0f);
    EXPECT_EQ(TimerShown(), "00:00:00");
    EXPECT_TRUE(Shown("Collect"));
    EXPECT_EQ(prefs.GetInt("GiftsMark"), 1);
}

TEST_F(GiftMenuTest, VideosPayOnlyWhenFinishedAndAdvanceTheAchievementsAtPayment) {
    // Time left on the countdown locks the gift, which is the state that offers the get-it-now
    // video.
    prefs.SetFloat("GiftTimer", 3000.0f);
    LoadGift();
    Run(1.5f);
    ASSERT_TRUE(Shown("Now"));
    ads.SetVideoOutcome("skipped");
    Gift().AdReward();
    Run(20.0f);
    EXPECT_EQ(Rewards::reward, 0);
    EXPECT_EQ(GiftAchievement(), 0); // a video that never finished advances nothing

    ads.SetVideoOutcome("finished");
    Gift().AdReward(); // get it now: one gift, then the whole countdown again
    Run(7.0f);
    EXPECT_EQ(Rewards::reward, 50);
    EXPECT_EQ(GiftAchievement(), 1);
    Collect();
    EXPECT_EQ(Balance(), 50);
    // The countdown restarts at 7199 when the video pays, at some moment within the run, so the
    // value is checked as a range.
    EXPECT_LE(prefs.GetFloat("GiftTimer"), 7199.0f);
    EXPECT_GE(prefs.GetFloat("GiftTimer"), 7190.0f);

    // A saved zero unlocks the gift on the next load without running the whole countdown. The
    // double then pays 2 * 50 = 100, giving 50 + 100 = 150, but counts as one gift for the
    // achievement.
    prefs.SetFloat("GiftTimer", 0.0f);
    LoadGift();
    Gift().SetDoubleAdReward();
    Run(7.0f);
    EXPECT_EQ(Rewards::reward, 100);
    Collect();
    EXPECT_EQ(Balance(), 150);
    EXPECT_EQ(GiftAchievement(), 2);
}

TEST_F(GiftMenuTest, ClosingThePanelEndsAWaitingVideoUnpaid) {
    LoadGift();
    Run(1.5f);
    ads.SetVideoOutcome("skipped");
    Gift().SetDoubleAdReward();
    Run(3.0f);
    Gift().Close();
    // Set by hand after the close: a poll still running would see it within the next 5 s and pay.
    OrvexAds::adIsFinished = true; // a late outcome
    Run(5.0f);
    EXPECT_EQ(Rewards::reward, 0);
    EXPECT_TRUE(Shown("Collect")); // still there to collect plainly
}

// The stand-in video lasts 4.5 s and the poll checks once a second from the press: the video ends half a
// second before the check that would pay it. Whatever the player does in that half second, the watched
// video pays once and no second video is shown.
TEST_F(GiftMenuTest, AVideoThatEndsBetweenTwoPollsPaysOnceWhateverThePanelDoes) {
    // Replaces the fixture's ad service for this test only, with a video length that falls between
    // the checks at 4 s and 5 s.
    platform::StandInAdNetworks timed(network, [this](const std::string& line) { lines.push_back(line); },
                                      {.videoLength = 4.5});
    engine->services.ads = &timed;
    timed.Attach(*engine);
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"the panel closes", [this] { Gift().Close(); }},
        {"the double is pressed again", [this] { Gift().SetDoubleAdReward(); }},
        {"it is pressed twice more, then the panel closes",
         [this] {
             // The ticks put the presses in separate frames, so the repeat is not just a double
             // press within one frame.
             Gift().SetDoubleAdReward();
             Tick();
             Gift().SetDoubleAdReward();
             Tick();
             Gift().Close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.SetInt("Wallet", 0);
        prefs.SetFloat("GiftTimer", 0.0f);
        LoadGift();
        Run(1.5f);
        // Discards what was recorded before the press, so the count below covers this case's
        // videos only.
        TakeLines();
        Gift().SetDoubleAdReward();
        Run(4.7f); // the video has ended; the poll checks next at 5 s
        // Either network may have played the video. The pair of checks proves the run stopped
        // inside the gap: ended, but not yet paid.
        ASSERT_TRUE(OrvexAds::adIsFinished || AdMob::adIsFinished);
        ASSERT_EQ(Rewards::reward, 0);
        c.meanwhile();
        // 4.7 + 3.0 = 7.7 s after the press, well past the check at 5 s.
        Run(3.0f);
        EXPECT_EQ(Rewards::reward, 100);
        Collect();
        Run(5.0f);
        EXPECT_EQ(Balance(), 100);
        const std::vector<std::string> shown = TakeLines();
        // Shows on both networks are counted together, so a second video fails the test whichever
        // network plays it. The orvex line goes on with the kind of ad, hence the prefix match.
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                [](const std::string& line) {
                                    return line.starts_with("AD orvex show") ||
                                           line == "AD admob rewarded show";
                                }),
                  1);
    }
    // `timed` is local to this test, so the engine must not keep pointing at it once the body
    // ends.
    engine->services.ads = &ads;
}

TEST_F(GiftMenuTest, SwitchesHideControlsAndGiftsOffHidesEverything) {
    data->gifts.showDoubleReward = false;
    data->gifts.showAdReward = false;
    LoadGift();
    EXPECT_TRUE(Shown("Collect"));
    EXPECT_FALSE(Shown("Double"));
    // Collecting locks the gift, the state in which the get-it-now control would otherwise appear.
    Gift().Reward();
    EXPECT_FALSE(Shown("Now"));
    EXPECT_FALSE(Shown("Double"));

    // The first half saved both keys checked below; without this they would still be there.
    prefs.DeleteAll();
    data->general.giftsActive = false;
    LoadGift();
    Run(3.0f);
    EXPECT_FALSE(engine->Root().Child("Gifts")->ActiveInHierarchy());
    EXPECT_FALSE(engine->Root().Child("Gift Panel")->ActiveInHierarchy());
    EXPECT_FALSE(prefs.HasKey("GiftTimer"));
    EXPECT_FALSE(prefs.HasKey("GiftsMark"));
}

TEST_F(GiftMenuTest, AStoredTimeThatIsNoTimeRestartsTheCountdown) {
    // None of these can count down: infinity and NaN are unchanged by subtracting 1, and 1e30f is
    // too large for a float to register it. Each is replaced by the full 7200 s, less the first
    // step.
    for (float stored : {std::numeric_limits<float>::infinity(), 1e30f, std::nanf("")}) {
        prefs.SetFloat("GiftTimer", stored);
        LoadGift();
        EXPECT_EQ(prefs.GetFloat("GiftTimer"), 7199.0f) << stored;
    }
}

} // namespace
} // namespace velmora::test
