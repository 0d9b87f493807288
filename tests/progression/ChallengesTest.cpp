#include "menus/MenuState.h"
#include "progression/ChallengesButton.h"
#include "progression/ChallengesMenu.h"
#include "progression/Rewards.h"
#include "progression/Wallet.h"
#include "run/Highscore.h"
#include "run/PlayerController.h"
#include "run/Score.h"
#include "run/Trap.h"
#include "tests/progression/ProgressionFixture.h"
#include "tests/run/RoadFixture.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::test {
namespace {

using platform::Node;

// Names the first challenge, so counting this line in the log says nothing about the other two.
const std::string kCompleted = "<b>(Challenges)</b> Challenge \"My Money!\" Completed";

// Three challenges: coins with a reward, boosts with a reward, points without one. The scene holds the
// score and best-score displays, the wallet, the reward pop-up and the challenges list with its detail
// panel.
class ChallengesTest : public ProgressionFixture {
  protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        data->challenges = {{"Coins.svg", "My Money!", "Collect 3 coins.", 3, true, 25},
                            {"Boost.svg", "Late To Work!", "Pick up 2 boosts.", 2, true, 40},
                            {"Score.svg", "Great Driver!", "Score 2 points.", 2, false, 0}};
    }
    // `without` names a part of the list the scene leaves out: "Rect", "Item", "Image", "Name", "State"
    // or "Button"; or of the detail panel: "Description".
    void Load(const std::string& without = "") {
        LoadParts([&without](Node& root) {
            Node& wallet = root.CreateChild("Wallet");
            wallet.Add<platform::Text>();
            wallet.Add<Wallet>();
            Node& score = root.CreateChild("Score");
            score.Add<platform::Text>();
            score.Add<Score>();
            Node& best = root.CreateChild("Highscore");
            best.Add<platform::Text>();
            best.Add<Highscore>();
            Node& popup = root.CreateChild("Reward");
            popup.Add<platform::Animation>();
            popup.Add<MenuState>();
            popup.Add<Rewards>();
            popup.CreateChild("Window").CreateChild("Background").CreateChild("Reward").Add<platform::Text>();

            Node& detail = root.CreateChild("Detail");
            for (const char* part : {"State", "Image"}) {
                detail.CreateChild(part).Add<platform::Image>();
            }
            for (const char* part : {"Name", "Description"}) {
                detail.CreateChild(without == part ? "Spare" : part).Add<platform::Text>();
            }
            detail.CreateChild("Reward").CreateChild("Amount").Add<platform::Text>();
            Node& panel = root.CreateChild("Challenges");
            Node& list = panel.CreateChild("List");
            if (without != "Rect") {
                list.Add<platform::Rect>().width = 236;
            }
            panel.Add<ChallengesMenu>().list = &list;
            if (without == "Item") {
                return;
            }
            Node& item = list.CreateChild("Item");
            item.Add<ChallengesButton>().window = &detail;
            item.CreateChild(without == "Image" ? "Picture" : "Image").Add<platform::Image>();
            item.CreateChild(without == "Name" ? "Title" : "Name").Add<platform::Text>();
            item.CreateChild("Reward").CreateChild("Amount").Add<platform::Text>();
            Node& state = item.CreateChild("State");
            if (without != "State") {
                state.Add<platform::Image>();
            }
            if (without != "Button") {
                state.Add<platform::Button>().interactable = false;
            }
        });
    }
    Node& Item(int i) { return *At("Challenges/List").Child(static_cast<size_t>(i)); }
    std::string State(int i) { return Item(i).Child("State")->Get<platform::Image>()->sprite; }
    bool Collectable(int i) {
        auto* button = Item(i).Child("State")->Get<platform::Button>();
        return button->interactable && button->IsEnabled();
    }
    ChallengesMenu& Menu() { return *At("Challenges").Get<ChallengesMenu>(); }
    void Select(int i) { Item(i).Get<ChallengesButton>()->Down(); }
    void Events(const std::string& name, int n) {
        for (int i = 0; i < n; ++i) {
            Tools::ChallengeIncrease(name);
        }
    }
};

// A challenge's reward shows before it is collected, on its row and its detail panel: the coins it pays,
// or nothing for one that pays none.
TEST_F(ChallengesTest, TheRewardShowsOnTheRowAndTheDetailPanel) {
    Load();
    struct Case {
        int i;
        bool shown;
        const char* amount;
    };
    for (const Case& c : {Case{0, true, "25"}, Case{1, true, "40"}, Case{2, false, ""}}) {
        SCOPED_TRACE(c.i);
        Node& reward = *Item(c.i).Child("Reward");
        EXPECT_EQ(reward.ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(reward.Child("Amount")->Get<platform::Text>()->text, c.amount);
        }
        Item(c.i).Get<ChallengesButton>()->LoadChallengePanel();
        EXPECT_EQ(At("Detail/Reward").ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(At("Detail/Reward/Amount").Get<platform::Text>()->text, c.amount);
        }
    }
}

// A list missing a part says which and stays off: no rows are made, and the challenge's reward control
// pays nothing.
TEST_F(ChallengesTest, AListMissingAPartLogsItAndMakesNoRows) {
    const std::string off = "ChallengesMenu on Challenges is switched off: ";
    struct Case {
        const char* without;
        std::string error;
    };
    const Case cases[] = {
        {"Rect", off + "no Rect on Challenges/List"},
        {"Item", off + "no child 0 (counting from 0) under Challenges/List"},
        {"Image", off + "no node Challenges/List/Item/Image for its Image"},
        {"Name", off + "no node Challenges/List/Item/Name for its Text"},
        {"State", off + "no Image on Challenges/List/Item/State"},
        {"Button", off + "no Button on Challenges/List/Item/State"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without);
        // The previous case ended by storing a completion. Without this reset it would still be
        // there when the next list loads, and the log would still hold the earlier errors.
        prefs.DeleteAll();
        log.lines.clear();
        Load(c.without);
        EXPECT_EQ(Count(c.error), 1);
        EXPECT_FALSE(Menu().IsEnabled());
        // One child is the template item itself, and the "Item" case has none. Rows for the three
        // challenges would bring the count to 3.
        EXPECT_LE(At("Challenges/List").ChildCount(), 1u);
        // Index 0 is the challenge that carries a reward of 25, so the press below meets a reward
        // that is due.
        Tools::challengeNumber = 0;
        prefs.SetInt("My Money!", 1); // completed, its reward not collected
        Menu().Reward();
        Tick(5);
        EXPECT_EQ(prefs.GetInt("Wallet"), 0);
    }
}

// An item whose detail panel lacks a part says so once and stays off, and so do the list's copies of it:
// their control fills nothing, while the list itself is made.
TEST_F(ChallengesTest, AnItemWhosePanelLacksAPartLogsItAndFillsNothing) {
    Load("Description");
    EXPECT_EQ(Count("ChallengesButton on Challenges/List/Item is switched off: no node Detail/Description "
                    "for its Text"),
              1);
    EXPECT_EQ(At("Challenges/List").ChildCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto& button = *Item(i).Get<ChallengesButton>();
        EXPECT_FALSE(button.IsEnabled()) << i;
        button.LoadChallengePanel();
    }
    // The Name node is present in this scene, so a panel filled as far as its parts allow would
    // leave a challenge's name here.
    EXPECT_EQ(At("Detail/Name").Get<platform::Text>()->text, "");
}

// An event counts when challenge mode is on and its name equals the selected challenge's name
// exactly: "Late To Work" without the exclamation mark adds nothing.
TEST_F(ChallengesTest, OnlyTheSelectedChallengeCountsAndOnlyWhileItIsPlayed) {
    Load();
    Select(0);
    Events("My Money!", 5); // not started: not counted
    EXPECT_EQ(Tools::challengeScore, 0);
    Select(1);
    Menu().StartChallenge();
    // Starting a challenge puts its target, 2 for the second entry, where the best score is
    // displayed.
    EXPECT_EQ(At("Highscore").Get<platform::Text>()->text, "REACH: 2");
    Events("My Money!", 5); // another challenge's events
    Events("Late To Work", 1);
    EXPECT_EQ(Tools::challengeScore, 0);
    Events("Late To Work!", 1);
    EXPECT_EQ(Tools::challengeScore, 1);
    EXPECT_EQ(At("Score").Get<platform::Text>()->text, "1");
    // Ten events of this name were sent against a target of 3, yet none fell while its challenge
    // was being played, so no completion may be stored.
    EXPECT_FALSE(prefs.HasKey("My Money!"));
}

TEST_F(ChallengesTest, ReachingTheTargetCompletesTheChallengeOnceAndForGood) {
    Load();
    Select(0);
    Menu().StartChallenge();
    Events("My Money!", 3);
    EXPECT_TRUE(Tools::completed);
    EXPECT_EQ(prefs.GetInt("My Money!"), 1);
    EXPECT_EQ(prefs.GetInt("ChallengesMark"), 1);
    EXPECT_EQ(At("Score").Get<platform::Text>()->text, "3");
    // The quotients give about 0.9216 and 0.0157. A rounded decimal such as 0.92 would be a
    // different float and could fail the comparison.
    EXPECT_EQ(At("Score").Get<platform::Text>()->color,
              (platform::Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}));
    Events("My Money!", 1); // counts on, completes no more
    EXPECT_EQ(At("Score").Get<platform::Text>()->text, "4");
    EXPECT_EQ(Count(kCompleted), 1);

    Tools::challengeMode = false; // back to the menu: the list shows the reward waiting
    Load();
    // The flag of the finished round is down again after the load, while the completion stored
    // under the name survives and gives the row its waiting reward. The second row stays active,
    // so completion has not spread to a neighbour.
    EXPECT_FALSE(Tools::completed);
    EXPECT_EQ(State(0), "Reward.svg");
    EXPECT_TRUE(Collectable(0));
    EXPECT_EQ(State(1), "Active.svg");
}

TEST_F(ChallengesTest, WithoutASelectionStartingIsIgnored) {
    Load();
    Menu().StartChallenge();
    EXPECT_FALSE(Tools::challengeMode);
    // Three events are exactly the first challenge's target, so a start that fell back to index 0
    // would show up as a stored completion.
    Events("My Money!", 3);
    EXPECT_FALSE(prefs.HasKey("My Money!"));
}

// The reward is paid once, for a completed challenge that carries one; whatever the selection says.
TEST_F(ChallengesTest, TheRewardIsCollectedOnceFromTheList) {
    struct Case {
        const char* what;
        // Index into the three challenges; -1 and 7 lie outside and must be turned away before
        // they are used to read an entry.
        int selected;
        bool completed[3];
        // The wallet after three rounds of pressing and collecting, so the paying case expects 25
        // and not 75.
        int paid;
    };
    const Case cases[] = {
        {"completed with a reward", 0, {true, false, false}, 25},
        {"not completed", 1, {true, false, false}, 0},
        {"completed without a reward", 2, {false, false, true}, 0},
        {"no selection", -1, {true, true, true}, 0},
        {"a selection past the list", 7, {true, true, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.DeleteAll();
        for (int i = 0; i < 3; ++i) {
            if (c.completed[i]) {
                prefs.SetInt(data->challenges[static_cast<size_t>(i)].name, 1);
            }
        }
        Load();
        // Written straight into the shared selection because no row exists whose press could
        // select -1 or 7.
        Tools::challengeNumber = c.selected;
        auto* popup = At("Reward").Get<Rewards>();
        // A round presses the list's control and then collects from the pop-up. A reward handed
        // out again would raise the wallet to 50 or 75.
        for (int press = 0; press < 3; ++press) {
            Menu().Reward();
            popup->GetReward();
        }
        EXPECT_EQ(prefs.GetInt("Wallet"), c.paid);
        if (c.paid > 0) {
            EXPECT_EQ(prefs.GetInt("My MoneyReward"), 0); // the key is the name plus "Reward"
            EXPECT_EQ(prefs.GetInt("My Money!Reward"), 1);
            // The row changes at once, without a reload; the second load below then shows that the
            // same state comes back from the preferences.
            EXPECT_EQ(State(0), "Complete.svg");
            EXPECT_FALSE(Collectable(0));
            Load(); // collected for good
            EXPECT_EQ(State(0), "Complete.svg");
            EXPECT_FALSE(Collectable(0));
            Menu().Reward();
            // Looked up again because `Load` has built the scene anew and the earlier pointer
            // belongs to the previous one.
            popup = At("Reward").Get<Rewards>();
            popup->GetReward();
            EXPECT_EQ(prefs.GetInt("Wallet"), c.paid);
        }
    }
}

TEST_F(ChallengesTest, TheListShowsEachChallengesStateAndTheDetailPanelItsText) {
    prefs.SetInt("My Money!", 1);
    prefs.SetInt("My Money!Reward", 1);
    prefs.SetInt("Great Driver!", 1);
    Load();
    ASSERT_EQ(At("Challenges/List").ChildCount(), 3u);
    EXPECT_EQ(At("Challenges/List").Get<platform::Rect>()->height, 160.0f); // 40 a row and 40 more
    const char* names[] = {"My Money!", "Late To Work!", "Great Driver!"};
    const char* states[] = {"Complete.svg", "Active.svg", "Complete.svg"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Item(i).name, names[i]);
        EXPECT_EQ(Item(i).Child("Name")->Get<platform::Text>()->text, names[i]);
        EXPECT_EQ(State(i), states[i]);
        EXPECT_FALSE(Collectable(i));
    }
    Item(1).Get<ChallengesButton>()->LoadChallengePanel();
    EXPECT_EQ(At("Detail/State").Get<platform::Image>()->sprite, "Active.svg");
    EXPECT_EQ(At("Detail/Image").Get<platform::Image>()->sprite, "Boost.svg");
    // the language table's words for a challenge it knows, whatever the configuration says
    EXPECT_EQ(At("Detail/Description").Get<platform::Text>()->text, "Pick up 2 boosts in one run.");
    Item(2).Get<ChallengesButton>()->LoadChallengePanel();
    EXPECT_EQ(At("Detail/State").Get<platform::Image>()->sprite, "Complete.svg");
}

// A boosted vehicle stays in contact with a trap for several physics steps while knocking it away: the
// trap counts once, so one trap never completes a challenge of two.
using TrapChallenge = RoadFixture;

TEST_F(TrapChallenge, ABoostedHitCountsOncePerTrap) {
    Configure().challenges = {{"Trap.svg", "I Hate Traps!", "Smash 2 traps.", 2, true, 25}};
    // The challenge's state is set by hand, before the scene starts, in place of selecting and
    // starting it from a list.
    Tools::challengeMode = true;
    Tools::challengeNumber = 0;
    Tools::challengeScore = 0;
    Tools::completed = false;
    Start();
    Drive();
    PlayerController::boost = true;
    Node& trap = platform::Instantiate(engine->resources.Template("Game/Prefab/Traps/Spikes"), *lanes[1]);
    trap.localPosition = {60.0f, 41.0f, 0.0f};
    auto* t = trap.Get<Trap>();
    // The bound turns a trap that is never hit into a failed assertion below rather than an
    // endless loop. The loop stops at the first step that sets `push`, so the flight is still
    // ahead when the next run begins.
    for (int i = 0; i < 100 && !t->push; ++i) {
        Tick();
    }
    ASSERT_TRUE(t->push);
    Run(1.0f); // the whole flight, still touching the vehicle at first
    EXPECT_EQ(Tools::challengeScore, 1);
    EXPECT_FALSE(Tools::completed);
}

} // namespace
} // namespace velmora::test
