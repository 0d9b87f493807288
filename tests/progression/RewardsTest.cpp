#include "progression/Rewards.h"
#include "menus/MenuState.h"
#include "progression/Wallet.h"
#include "tests/progression/CanvasWithScreens.h"
#include "tests/progression/ProgressionFixture.h"

#include "platform/animation/Animation.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmora::test {
namespace {

class RewardsTest : public ProgressionFixture {
  protected:
    void Load(const std::function<void(platform::Node&)>& more = {}) {
        LoadParts([&more](platform::Node& root) {
            if (more) {
                more(root);
            }
            platform::Node& wallet = root.CreateChild("Wallet");
            wallet.Add<platform::Text>();
            wallet.Add<Wallet>();
            platform::Node& popup = root.CreateChild("Reward");
            popup.Add<platform::Animation>();
            popup.Add<MenuState>();
            popup.Add<Rewards>();
            popup.CreateChild("Window").CreateChild("Background").CreateChild("Reward").Add<platform::Text>();
        });
    }
    platform::Text& Amount() {
        return *engine->Root().Find("Reward/Window/Background/Reward")->Get<platform::Text>();
    }
    int Credits(int n) {
        return Count("<b>(Wallet)</b> Coins added: " + std::to_string(n) +
                     " Total: " + std::to_string(Wallet::GetCoins()));
    }
};

TEST_F(RewardsTest, ACoinRewardIsAnnouncedAndCreditedOnceHoweverOftenItIsCollected) {
    prefs.SetInt("Wallet", 10);
    Load();
    Rewards::ShowReward(25);
    EXPECT_EQ(Amount().text, "You got: 25");
    EXPECT_TRUE(MainMenu::openMenu); // the pop-up's panel opened
    EXPECT_EQ(prefs.GetInt("Wallet"), 10);
    auto* popup = engine->Root().Child("Reward")->Get<Rewards>();
    popup->GetReward();
    popup->GetReward(); // pressed again while the pop-up closes
    Tick(60);
    popup->GetReward();
    EXPECT_EQ(prefs.GetInt("Wallet"), 35);
    EXPECT_EQ(Credits(25), 1);
    EXPECT_EQ(Rewards::reward, 0);
}

TEST_F(RewardsTest, AMessageReplacesAPendingAmountAndCreditsNothing) {
    Load();
    Rewards::ShowReward(25);
    Rewards::ShowReward(platform::TextRef{"gift.ready"});
    EXPECT_EQ(Amount().text, "Your gift is ready!");
    engine->Root().Child("Reward")->Get<Rewards>()->GetReward();
    EXPECT_EQ(prefs.GetInt("Wallet"), 0);
}

TEST_F(RewardsTest, CollectingTheDailyGiftReleasesTheStartTransitionOnce) {
    Load([](platform::Node& root) { AddCanvasWithScreens(root, {"Animations/Screens/ToStart"}); });
    auto* transition = engine->Root().Child("Canvas")->Get<platform::Animation>();
    auto* popup = engine->Root().Child("Reward")->Get<Rewards>();
    StartMenu::startGame = true; // the daily gift holds the way to the menu
    Rewards::ShowReward(5);
    EXPECT_FALSE(transition->IsPlaying("ToStart"));
    popup->GetReward();
    EXPECT_TRUE(transition->IsPlaying("ToStart"));
    EXPECT_FALSE(StartMenu::startGame);
    EXPECT_EQ(prefs.GetInt("Wallet"), 5);
    Tick(60); // the transition has played
    Rewards::ShowReward(5);
    popup->GetReward();
    EXPECT_FALSE(transition->IsPlaying("ToStart"));
    EXPECT_EQ(prefs.GetInt("Wallet"), 10);
}

// The coins were announced, so they are the player's: left uncollected when the scene ends or the game
// quits, they are paid once, without the pop-up.
TEST_F(RewardsTest, AnUncollectedRewardIsPaidOnceAtTheNextSceneOrAtQuit) {
    Load();
    Rewards::ShowReward(30);
    Load(); // the scene reloads with the pop-up still open
    EXPECT_EQ(prefs.GetInt("Wallet"), 30);
    EXPECT_EQ(Wallet::GetCoins(), 30);
    Load();
    EXPECT_EQ(prefs.GetInt("Wallet"), 30);

    Rewards::ShowReward(7);
    engine->RunQuitHooks();
    EXPECT_EQ(prefs.GetInt("Wallet"), 37);
    Load();
    EXPECT_EQ(prefs.GetInt("Wallet"), 37);

    Rewards::ShowReward(platform::TextRef{"gift.ready"});
    Load();
    EXPECT_EQ(prefs.GetInt("Wallet"), 37);
}

// The announcement stores the pending coins with what records the reward as taken; the collection credits
// them and clears the pending reward.
TEST_F(RewardsTest, TheAnnouncedAmountIsStoredWithTheFlagAndClearedByTheCollection) {
    prefs.SetInt("Wallet", 10);
    Load();
    Rewards::ShowReward(25, {{"FacebookReward", 1}});
    EXPECT_EQ(prefs.GetInt("FacebookReward"), 1);
    EXPECT_EQ(prefs.GetInt("PendingReward"), 25);
    EXPECT_EQ(prefs.GetString("PendingRewardFor"), "FacebookReward");
    EXPECT_EQ(prefs.GetInt("Wallet"), 10);
    engine->Root().Child("Reward")->Get<Rewards>()->GetReward();
    EXPECT_EQ(prefs.GetInt("Wallet"), 35);
    EXPECT_EQ(prefs.GetInt("PendingReward"), 0);
    EXPECT_EQ(prefs.GetString("PendingRewardFor"), "");
}

// A game killed with the pop-up up leaves only the stored pending reward: the next launch (nothing left
// in memory) pays it once, without the pop-up, and so does a quit.
TEST_F(RewardsTest, APendingRewardLeftByAKilledGameIsPaidOnceAtTheNextLaunch) {
    prefs.SetInt("Wallet", 10);
    prefs.SetInt("PendingReward", 40);
    prefs.SetString("PendingRewardFor", "DailyGiftNumber");
    Load();
    EXPECT_EQ(prefs.GetInt("Wallet"), 50);
    EXPECT_EQ(prefs.GetInt("PendingReward"), 0);
    EXPECT_EQ(Count("<b>(Rewards)</b> Uncollected reward paid: 40 (DailyGiftNumber)"), 1);
    Load();
    EXPECT_EQ(prefs.GetInt("Wallet"), 50);

    prefs.SetInt("PendingReward", 5);
    engine->RunQuitHooks();
    engine->RunQuitHooks();
    EXPECT_EQ(prefs.GetInt("Wallet"), 55);
}

// A new pop-up never throws away coins announced before and not collected: a new amount pays them first,
// a message leaves them owed until the next scene start.
TEST_F(RewardsTest, ANewPopUpNeverDropsAnUncollectedAmount) {
    Load();
    Rewards::ShowReward(25, {{"TwitterReward", 1}});
    Rewards::ShowReward(7, {{"InstagramReward", 1}});
    EXPECT_EQ(prefs.GetInt("Wallet"), 25);
    EXPECT_EQ(prefs.GetInt("PendingReward"), 7);
    engine->Root().Child("Reward")->Get<Rewards>()->GetReward();
    EXPECT_EQ(prefs.GetInt("Wallet"), 32);

    Rewards::ShowReward(3);
    Rewards::ShowReward(platform::TextRef{"gift.ready"});
    engine->Root().Child("Reward")->Get<Rewards>()->GetReward();
    EXPECT_EQ(prefs.GetInt("Wallet"), 32);
    Load();
    EXPECT_EQ(prefs.GetInt("Wallet"), 35);
    EXPECT_EQ(prefs.GetInt("PendingReward"), 0);
}

} // namespace
} // namespace velmora::test
