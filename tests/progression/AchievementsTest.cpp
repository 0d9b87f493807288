/*
 * Tests how achievements are counted, announced and listed. A test sets the configured
 * achievements, builds a scene from bare parts with LoadParts, then credits names through
 * Tools::AchievementIncrease; the effects are read back from the stored counters, the log lines
 * and the nodes of the scene. Completions are announced by AchievementUnlocked, whose class-wide
 * state outlives a scene, so the order of loads, credits and ticks matters. The second fixture
 * extends the first with a run banner, a panel, ads and a screen transition, and its tests step
 * time to see when an announcement shows, waits or returns.
 */
#include "menus/MenuState.h"
#include "menus/ScreenChanger.h"
#include "progression/AchievementButton.h"
#include "progression/AchievementUnlocked.h"
#include "progression/AchievementsMenu.h"
#include "progression/Wallet.h"
#include "run/Score.h"
#include "tests/progression/CanvasWithScreens.h"
#include "tests/progression/ProgressionFixture.h"

#include "platform/ads/StandInAdNetworks.h"

#include "platform/animation/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// With saveScore true the count adds up over runs; with false the best single run is kept.
// Make("Earned", 100, true, 3) shows EarnedLocked.svg until 100 is reached and Earned.svg from
// then on, in the frame for three stars. The stars come last here so that they can default to 1,
// though their field stands before the target.
Achievement Make(const std::string& name, int target, bool saveScore, int stars = 1) {
    return {name, name + "Locked.svg", name + ".svg", "About " + name, stars, target, saveScore};
}

// The whole completion line as it is logged. The tests count it to tell one completion from none
// or from a repeated one, so its wording has to match the logging code exactly.
std::string Completed(const std::string& name) {
    return "<b>(Achievements)</b> Achievement: \"" + name + "\" completed";
}

class AchievementsTest : public ProgressionFixture {
  protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        // Total and Earned add up over runs, Best keeps its best run, and Huge has the largest int
        // as its target. The order matters too, because AchievementUnlocked::Showing gives an
        // index into this list: Earned is 2.
        data->achievements = {Make("Total", 3, true), Make("Best", 5, false, 2), Make("Earned", 100, true, 3),
                              Make("Huge", kMax, true)};
    }
    // A new scene start: the per-run counters begin again, as after a restart or a continue. The pop-up
    // may lack one part: "Animation", "Badge", "Badge image" or "Description".
    void NewRun(const std::string& without = "") {
        LoadParts([&without](platform::Node& root) {
            platform::Node& popup = root.CreateChild("Achievement Unlocked");
            if (without != "Animation") {
                popup.Add<platform::Animation>();
            }
            popup.Add<AchievementUnlocked>();
            platform::Node& badge = popup.CreateChild("Badge");
            if (without != "Badge") {
                badge.Add<platform::Image>();
            }
            // The parts go missing in different ways: without "Badge" the node is there but lacks
            // its Image, without "Badge image" the child node itself is absent, and without
            // "Description" the node bears another name. The errors expected further down differ
            // accordingly.
            if (without != "Badge image") {
                badge.CreateChild("Image").Add<platform::Image>();
            }
            platform::Node& description =
                popup.CreateChild(without == "Description" ? "Title" : "Description");
            description.Add<platform::Text>();
        });
    }
};

// Each row is a script of steps; "|" starts a new run. The store and the completion lines are checked
// at the end.
TEST_F(AchievementsTest, EventsAdvanceOnlyTheirOwnAchievementByItsOwnRule) {
    struct Step {
        std::string name;
        int n = 1;
    };
    struct Case {
        const char* what;
        int stored;
        std::string key;
        std::vector<Step> steps;
        int expected;
        int completions;
    };
    // Counting stops once the target is reached. In the first row the sum goes 1, 2, 3 over three
    // runs and the fourth credit is ignored. In the third the run's own count passes the stored 3
    // at its fourth step, completes at 5, and the sixth step is ignored. Earned goes from 95 to
    // 105 and stays there. Huge starts 5 below the largest int, so adding 10 has to stop at that
    // limit, which is also its target.
    const std::vector<Case> cases = {
        {"all-time sum over three runs, completion once",
         0,
         "Total",
         {{"Total"}, {"|"}, {"Total"}, {"|"}, {"Total"}, {"Total"}},
         3,
         1},
        {"best single run is kept, not the sum",
         0,
         "Best",
         {{"Best"}, {"Best"}, {"Best"}, {"|"}, {"Best"}, {"Best"}},
         3,
         0},
        {"a best run reaching the target completes it",
         3,
         "Best",
         {{"|"}, {"Best"}, {"Best"}, {"Best"}, {"Best"}, {"Best"}, {"Best"}},
         5,
         1},
        {"an n-step credit ends above the target", 95, "Earned", {{"Earned", 10}, {"Earned", 10}}, 105, 1},
        {"names match exactly", 0, "Total", {{"total"}, {"Total "}, {"Nobody"}}, 0, 0},
        {"a negative step changes nothing", 2, "Total", {{"Total", -5}}, 2, 0},
        {"a 32-bit counter saturates", kMax - 5, "Huge", {{"Huge", 10}, {"Huge", 10}}, kMax, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored counters outlive a scene, so those left by the row before would spoil the check
        // that the other achievements have no key.
        prefs.DeleteAll();
        prefs.SetInt(c.key, c.stored);
        log.lines.clear();
        NewRun();
        for (const Step& step : c.steps) {
            if (step.name == "|") {
                NewRun();
            } else {
                Tools::AchievementIncrease(step.name, step.n);
            }
        }
        EXPECT_EQ(prefs.GetInt(c.key), c.expected);
        EXPECT_EQ(Count(Completed(c.key)), c.completions);
        // Progress without a completion leaves the mark at 0, as the row of the best single run
        // shows.
        EXPECT_EQ(prefs.GetInt("AchievementsMark"), c.completions > 0 ? 1 : 0);
        for (const Achievement& other : data->achievements) {
            if (other.name != c.key) {
                // HasKey and not GetInt, because a stored 0 would read the same as an absent
                // counter.
                EXPECT_FALSE(prefs.HasKey(other.name)) << other.name;
            }
        }
    }
}

TEST_F(AchievementsTest, ACompletionFillsThePopUpWithTheBadgeAndTheName) {
    NewRun();
    // 99 of 100 must leave the pop-up still and empty; the next credit, of 1 by default, completes
    // the achievement. The checks after it run without a tick, so with nothing in the way the
    // pop-up is filled inside the call.
    Tools::AchievementIncrease("Earned", 99);
    platform::Node& popup = *engine->Root().Child("Achievement Unlocked");
    EXPECT_FALSE(popup.Get<platform::Animation>()->IsPlaying("ShowAchievementUnlocked"));
    EXPECT_EQ(popup.Find("Description")->Get<platform::Text>()->text, "");
    Tools::AchievementIncrease("Earned");
    // The frame is chosen by the star count, here 3, and the picture inside it is the unlocked
    // one.
    EXPECT_EQ(popup.Find("Badge")->Get<platform::Image>()->sprite, "Stars3.svg");
    EXPECT_EQ(popup.Find("Badge/Image")->Get<platform::Image>()->sprite, "Earned.svg");
    EXPECT_EQ(popup.Find("Description")->Get<platform::Text>()->text, "Earned");
    EXPECT_EQ(Count(Completed("Earned")), 1);
}

// A pop-up missing a part says which and stays off; completions still count and are logged, and no
// announcement is kept for it.
TEST_F(AchievementsTest, APopUpMissingAPartLogsItAndCompletionsStillCount) {
    const std::string off = "AchievementUnlocked on Achievement Unlocked is switched off: ";
    struct Case {
        const char* without;
        std::string error; // empty: the pop-up announces the completion
    };
    const Case cases[] = {
        {"", ""},
        {"Animation", off + "no Animation on Achievement Unlocked"},
        {"Badge", off + "no Image on Achievement Unlocked/Badge"},
        {"Badge image", off + "no node Achievement Unlocked/Badge/Image for its Image"},
        {"Description", off + "no node Achievement Unlocked/Description for its Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without);
        prefs.DeleteAll();
        log.lines.clear();
        NewRun(c.without);
        platform::Node& popup = *engine->Root().Child("Achievement Unlocked");
        // The error lines are compared as one list, so a second error fails the test just as a
        // missing one does.
        std::vector<std::string> errors;
        for (const auto& line : log.lines) {
            if (line.level == platform::LogLevel::Error) {
                errors.push_back(line.message);
            }
        }
        EXPECT_EQ(errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(popup.Get<AchievementUnlocked>()->IsEnabled(), c.error.empty());
        // A pop-up that is switched off must not stay registered, or completions would be sent to
        // a node that lacks a part.
        EXPECT_EQ(AchievementUnlocked::achievementPanel, c.error.empty() ? &popup : nullptr);

        Tools::AchievementIncrease("Earned", 100);
        Tick(5);
        EXPECT_EQ(prefs.GetInt("Earned"), 100);
        EXPECT_EQ(Count(Completed("Earned")), 1);
        // Null in the last case, where the node is named Title instead.
        platform::Node* description = popup.Find("Description");
        if (description != nullptr) {
            EXPECT_EQ(description->Get<platform::Text>()->text, c.error.empty() ? "Earned" : "");
        }
    }
}

// The registered reset forgets the pop-up with the announcements, as a fresh launch has neither.
TEST_F(AchievementsTest, TheResetForgetsThePopUp) {
    NewRun();
    platform::Node& popup = *engine->Root().Child("Achievement Unlocked");
    ASSERT_EQ(AchievementUnlocked::achievementPanel, &popup);
    // No new scene is loaded after the reset, so the old pop-up is still in the tree and can be
    // checked for an announcement that should not reach it.
    platform::ResetClassState();
    EXPECT_EQ(AchievementUnlocked::achievementPanel, nullptr);
    Initialization::data = data; // the same configuration, as the next scene load reads it
    Tools::AchievementIncrease("Earned", 100);
    Tick(5);
    EXPECT_EQ(popup.Find("Description")->Get<platform::Text>()->text, ""); // nothing reaches the old one
}

// The wide pop-up with its clip and, when asked, the run's compact banner, as the game's template has them;
// a run's score display (off until a run starts) and a panel.
void AddAnnouncementParts(platform::Node& root, bool withBanner) {
    platform::Node& popup = root.CreateChild("Achievement Unlocked");
    popup.localPosition.y = 170;
    popup.Add<platform::Animation>().clips = {"Animations/UI/ShowAchievementUnlocked"};
    auto& unlocked = popup.Add<AchievementUnlocked>();
    // The pop-up and the banner get the same Badge, Badge/Image and Description beneath them;
    // without a banner the second entry is null and is skipped. Run Banner is created while this
    // list is built, which is why it can be looked up by name below.
    for (platform::Node* look : {&popup, withBanner ? &popup.CreateChild("Run Banner") : nullptr}) {
        if (look == nullptr) {
            continue;
        }
        look->CreateChild("Badge").Add<platform::Image>();
        look->Find("Badge")->CreateChild("Image").Add<platform::Image>();
        look->CreateChild("Description").Add<platform::Text>();
    }
    if (withBanner) {
        platform::Node& banner = *popup.Child("Run Banner");
        // The height the banner starts from. Half a second into an announcement the test expects
        // it below 0, so the clip has to carry it down from here.
        banner.localPosition.y = 120;
        banner.Add<platform::Animation>().clips = {"Animations/UI/ShowAchievementBanner"};
        unlocked.runBanner = &banner;
    }
    platform::Node& panel = root.CreateChild("Settings");
    panel.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow", "Animations/UI/MenuShrink"};
    panel.Add<MenuState>();
    platform::Node& score = root.CreateChild("Score");
    score.Add<platform::Text>();
    score.Add<Score>();
    // An active Score node is what counts as a run, so the scene starts outside one until SetRun
    // turns it on.
    score.SetActive(false);
}

class AnnouncementsTest : public AchievementsTest {
  protected:
    void SetUp() override {
        AchievementsTest::SetUp();
        engine->services.ads = &ads;
        ads.Attach(*engine);
    }
    void TearDown() override {
        // The pointer is cleared before the base teardown. ads is a member of this fixture and is
        // destroyed before the members of its base class, so the services must not keep pointing
        // at it.
        engine->services.ads = nullptr;
        AchievementsTest::TearDown();
    }
    void Load(bool withBanner = true) {
        LoadParts([withBanner](platform::Node& root) {
            AddCanvasWithScreens(root, {"Animations/Screens/ToStart"});
            AddAnnouncementParts(root, withBanner);
        });
    }
    // The name on the wide pop-up and on the run's banner ("" where nothing was shown).
    std::string Wide() { return Text("Achievement Unlocked/Description"); }
    std::string Compact() { return Text("Achievement Unlocked/Run Banner/Description"); }
    // A missing node gives the same empty string as an unfilled text, so Compact can also be asked
    // in a scene without a banner.
    std::string Text(const std::string& path) {
        platform::Node* node = engine->Root().Find(path);
        return node != nullptr ? node->Get<platform::Text>()->text : "";
    }
    // Empties the shown names, so that a name seen afterwards must have been filled in anew and is
    // not left over from an earlier showing.
    void Clear() {
        for (const char* path :
             {"Achievement Unlocked/Description", "Achievement Unlocked/Run Banner/Description"}) {
            if (platform::Node* node = engine->Root().Find(path)) {
                node->Get<platform::Text>()->text.clear();
            }
        }
    }
    void SetRun(bool on) { engine->Root().Child("Score")->SetActive(on); }
    // Puts up, and takes away, what covers the screen: an open panel, an interstitial ad, a transition.
    void Raise(const std::string& cover) {
        if (cover == "panel") {
            engine->Root().Child("Settings")->Get<MenuState>()->OpenMenu();
        } else if (cover == "interstitial") {
            ads.ShowScreen(platform::AdScreen::Interstitial, "admob", [](platform::ShowResult) {});
        } else {
            ScreenChanger::ToStartAnim();
        }
    }
    void Lower(const std::string& cover) {
        if (cover == "panel") {
            engine->Root().Child("Settings")->Get<MenuState>()->CloseMenu();
        } else {
            Run(cover == "interstitial" ? 5.5f : 0.7f); // the ad closes by itself; the clip ends
        }
    }

    platform::StandInAdNetworks ads{network};
};

// Whatever covers the screen holds an announcement back; once it is gone the announcement shows, and
// one that was up when it came is put away and shown whole again.
TEST_F(AnnouncementsTest, AnAnnouncementWaitsForPanelsAdsAndTransitions) {
    for (const std::string cover : {"panel", "interstitial", "transition"}) {
        SCOPED_TRACE(cover);
        // Without this, Earned would still stand at 100 from the cover before, and a finished
        // achievement does not complete again.
        prefs.DeleteAll();
        Load();
        Raise(cover);
        Tick();
        Tools::AchievementIncrease("Earned", 100);
        Tick(5);
        EXPECT_EQ(Wide(), "");
        // -1 stands for nothing on show; otherwise the value is the achievement's index in the
        // configured list.
        EXPECT_EQ(AchievementUnlocked::Showing(), -1);
        Lower(cover);
        Tick(2);
        EXPECT_EQ(Wide(), "Earned");
        EXPECT_EQ(AchievementUnlocked::Showing(), 2);

        // Up for half a second when the cover comes: put away, and shown again once it is gone.
        Run(0.5f);
        Raise(cover);
        Tick(2);
        EXPECT_EQ(AchievementUnlocked::Showing(), -1);
        // Once put away, the pop-up must stand at the 170 it was built with, wherever its clip had
        // taken it, so that the next showing starts from the right place.
        EXPECT_EQ(engine->Root().Child("Achievement Unlocked")->localPosition.y, 170.0f);
        Clear();
        Lower(cover);
        Tick(2);
        EXPECT_EQ(Wide(), "Earned");
        Run(4.0f); // shown whole, and not again
        Clear();
        Run(4.0f);
        EXPECT_EQ(Wide(), "");
        EXPECT_EQ(AchievementUnlocked::Showing(), -1);
    }
}

// During a run the compact banner announces at once, clear of the score; a scene without one keeps the
// announcement for the menus.
TEST_F(AnnouncementsTest, DuringARunTheCompactBannerAnnouncesAtOnce) {
    Load();
    SetRun(true);
    Tick();
    Tools::AchievementIncrease("Total", 3);
    Tick();
    EXPECT_EQ(Compact(), "Total");
    EXPECT_EQ(Wide(), "");
    Run(0.5f);
    EXPECT_LT(engine->Root().Find("Achievement Unlocked/Run Banner")->localPosition.y, 0.0f); // slid in
    Run(3.0f);
    EXPECT_EQ(AchievementUnlocked::Showing(), -1);

    // The same again in a scene without a banner. Earned is credited this time because Total was
    // completed above and would not be announced a second time.
    Load(false);
    SetRun(true);
    Tick();
    Tools::AchievementIncrease("Earned", 100);
    // Two seconds of the run pass with nothing shown. The announcement is held and not dropped:
    // the wide pop-up takes it once the score display is off.
    Run(2.0f);
    EXPECT_EQ(Wide(), "");
    SetRun(false);
    Tick(2);
    EXPECT_EQ(Wide(), "Earned");
}

// An announcement cut by a scene load shows whole in the next scene; one that had been read does not come
// back, and those waiting keep their order.
TEST_F(AnnouncementsTest, AnnouncementsOutliveASceneLoadAndEachShowsOnce) {
    Load();
    // Two completions in a row: Total is announced first and Earned waits behind it.
    Tools::AchievementIncrease("Total", 3);
    Tools::AchievementIncrease("Earned", 100);
    Tick();
    EXPECT_EQ(Wide(), "Total");
    Run(0.5f);
    Load(); // the run's reload cuts it
    Tick();
    EXPECT_EQ(Wide(), "Total");
    // The time an announcement has been up decides what a load does to it: cut after 0.5 s it
    // starts over, cut after 2.5 s it counts as read and Earned takes its turn. If the point where
    // it counts as read is moved, it has to stay between these two times.
    Run(2.5f);
    Load(); // cut once read: the next one follows
    Tick();
    EXPECT_EQ(Wide(), "Earned");
    Run(4.0f);
    Clear();
    Load();
    Run(4.0f);
    EXPECT_EQ(Wide(), "");
}

TEST_F(AchievementsTest, SwitchedOffNothingCounts) {
    // Switched off before the scene is loaded. The 500 would be well past the target of 100, yet
    // not even a key may be stored.
    data->general.achievementsActive = false;
    NewRun();
    Tools::AchievementIncrease("Total");
    Tools::AchievementIncrease("Earned", 500);
    EXPECT_FALSE(prefs.HasKey("Total"));
    EXPECT_FALSE(prefs.HasKey("Earned"));
}

TEST_F(AchievementsTest, EveryCreditFeedsTheThreeEarningsAchievements) {
    // These names must match the ones the wallet credits letter for letter, since a name that
    // differs is ignored. The targets lie above the 41 coins earned below, so no completion stops
    // the counting early.
    data->achievements = {Make("My First Earnings!", 100, true), Make("Getting Richer!", 1000, true),
                          Make("I'm Rich!", 10000, true)};
    LoadParts([](platform::Node& root) {
        platform::Node& wallet = root.CreateChild("Wallet");
        wallet.Add<platform::Text>();
        wallet.Add<Wallet>();
    });
    // 1 + 40 = 41 in each of the three counters; credits with either value of the flag count
    // alike.
    Wallet::AddCoins(1, false);
    Wallet::AddCoins(40, true);
    Wallet::RemoveCoins(10); // spending takes nothing from what was earned
    for (const char* name : {"My First Earnings!", "Getting Richer!", "I'm Rich!"}) {
        EXPECT_EQ(prefs.GetInt(name), 41) << name;
    }
}

// A list missing a part says which and stays off: opening it makes no items and fills nothing.
TEST_F(AchievementsTest, AListMissingAPartLogsItAndMakesNoItems) {
    const std::string off = "AchievementsMenu on Achievements is switched off: ";
    struct Case {
        const char* without;
        std::string error;
    };
    // The rows go down the path from the list to the picture inside the badge. Each error names
    // the node where the search stopped, so a part without a node is reported on its parent.
    const Case cases[] = {
        {"Rect", off + "no Rect on Achievements/List"},
        {"Item", off + "no child 0 (counting from 0) under Achievements/List"},
        {"Frame", off + "no child 0 (counting from 0) under Achievements/List/Item"},
        {"Frame image", off + "no Image on Achievements/List/Item/Badge"},
        {"Badge", off + "no child 0 (counting from 0) under Achievements/List/Item/Badge"},
        {"Badge image", off + "no Image on Achievements/List/Item/Badge/Image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without);
        log.lines.clear();
        const std::string without = c.without;
        LoadParts([&without](platform::Node& root) {
            platform::Node& panel = root.CreateChild("Achievements");
            platform::Node& list = panel.CreateChild("List");
            if (without != "Rect") {
                list.Add<platform::Rect>();
            }
            // The menu is added before its item exists. Errors such as the one about
            // Achievements/List/Item show that the parts are looked up later than this, once the
            // scene has been built.
            panel.Add<AchievementsMenu>().list = &list;
            // The parts further down hang under the one left out, so building ends here.
            if (without == "Item") {
                return;
            }
            platform::Node& item = list.CreateChild("Item");
            if (without == "Frame") {
                return;
            }
            platform::Node& frame = item.CreateChild("Badge");
            if (without != "Frame image") {
                frame.Add<platform::Image>();
            }
            if (without != "Badge") {
                platform::Node& badge = frame.CreateChild("Image");
                if (without != "Badge image") {
                    badge.Add<platform::Image>();
                }
            }
        });
        EXPECT_EQ(Count(c.error), 1);
        auto& menu = *engine->Root().Child("Achievements")->Get<AchievementsMenu>();
        EXPECT_FALSE(menu.IsEnabled());
        // Called directly on a menu that is switched off: being disabled does not stop a plain
        // call, so the method itself has to refuse.
        menu.LoadAchievementsMenu();
        // One child at most: the template item, or none in the row that leaves it out.
        EXPECT_LE(engine->Root().Find("Achievements/List")->ChildCount(), 1u);
    }
}

TEST_F(AchievementsTest, TheListIsMadeOnceAndItsBadgesRefreshedAtEveryOpening) {
    for (int i = 0; i < 3; ++i) { // seven in all: two full rows of three
        data->achievements.push_back(Make("Extra" + std::to_string(i), 1, true));
    }
    platform::Node* detail = nullptr;
    LoadParts([&detail](platform::Node& root) {
        detail = &root.CreateChild("Detail");
        detail->CreateChild("Badge").Add<platform::Image>();
        detail->Find("Badge")->CreateChild("Image").Add<platform::Image>();
        detail->CreateChild("Score").Add<platform::Text>();
        detail->CreateChild("Description").Add<platform::Text>();
        detail->CreateChild("Progress").CreateChild("Fill");
        platform::Node& panel = root.CreateChild("Achievements");
        platform::Node& list = panel.CreateChild("List");
        list.Add<platform::Rect>();
        platform::Node& item = list.CreateChild("Item");
        // The items made from this one keep pointing at the same Detail window, which is how a
        // button of the finished list can fill it.
        item.Add<AchievementButton>().window = detail;
        item.CreateChild("Badge").Add<platform::Image>();
        item.Find("Badge")->CreateChild("Image").Add<platform::Image>();
        panel.Add<AchievementsMenu>().list = &list;
    });
    platform::Node& list = *engine->Root().Find("Achievements/List");
    auto& menu = *engine->Root().Child("Achievements")->Get<AchievementsMenu>();
    // Seven items give 7 / 3 = 2 whole rows, and 2 * 50 + 50 = 150; the extra 50 leaves room for
    // the seventh.
    EXPECT_EQ(list.Get<platform::Rect>()->height, 150.0f); // 50 a row and 50 more
    EXPECT_EQ(list.ChildCount(), 1u);                      // made when first opened
    menu.LoadAchievementsMenu();
    // Seven children for seven achievements, so the template does not remain as an eighth. They
    // stand in the configured order, which puts Earned at index 2.
    ASSERT_EQ(list.ChildCount(), 7u);
    EXPECT_EQ(list.Child(size_t{2})->name, "Earned");
    EXPECT_EQ(list.Child(size_t{2})->Find("Badge")->Get<platform::Image>()->sprite, "Stars3.svg");
    EXPECT_EQ(list.Child(size_t{2})->Find("Badge/Image")->Get<platform::Image>()->sprite, "EarnedLocked.svg");

    // One credit takes Earned from 0 to 120, past its target of 100. Opening the list again must
    // swap the locked picture for the unlocked one on the items already there, without adding
    // more.
    Tools::AchievementIncrease("Earned", 120);
    menu.LoadAchievementsMenu();
    EXPECT_EQ(list.ChildCount(), 7u);
    EXPECT_EQ(list.Child(size_t{2})->Find("Badge/Image")->Get<platform::Image>()->sprite, "Earned.svg");
    list.Child(size_t{2})->Get<AchievementButton>()->LoadAchievementPanel();
    EXPECT_EQ(detail->Find("Score")->Get<platform::Text>()->text, "120/100");
    // 120 / 100 would be 1.2, so the scale has to be held at 1.
    EXPECT_EQ(detail->Find("Progress/Fill")->localScale.x, 1.0f); // beyond the target the bar stays full
    EXPECT_EQ(detail->Find("Description")->Get<platform::Text>()->text, "About Earned");
    EXPECT_EQ(detail->Find("Badge/Image")->Get<platform::Image>()->sprite, "Earned.svg");
    // Best has had no credit, so it reads 0 of 5 with an empty bar. The window is the one just
    // used for Earned, which means the full bar and the three-star frame must both be replaced.
    list.Child(size_t{1})->Get<AchievementButton>()->LoadAchievementPanel();
    EXPECT_EQ(detail->Find("Score")->Get<platform::Text>()->text, "0/5");
    EXPECT_EQ(detail->Find("Progress/Fill")->localScale.x, 0.0f);
    EXPECT_EQ(detail->Find("Badge")->Get<platform::Image>()->sprite, "Stars2.svg");
}

} // namespace
} // namespace velmora::test
