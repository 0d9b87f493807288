#include "progression/Wallet.h"
#include "config/Initialization.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/animation/Animation.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// Holds a scene with a single Wallet node; a test that needs none starts its own scene instead of
// calling Load.
class WalletTest : public GameFixture {
  protected:
    // No resources: an empty folder of the test's own.
    WalletTest() : GameFixture({.resources = {}}) { frame = 0.02f; }

    void SetUp() override {
        GameFixture::SetUp();
        // The tests look for the wallet's Info lines, so logging is switched on.
        Configure().settings.showLogs = true;
    }
    void Load() {
        StartScene([this](platform::Node& root) {
            platform::Node& node = root.CreateChild("Wallet");
            // Taken anew at each load, since the previous scene's text goes away with that scene.
            text = &node.Add<platform::Text>();
            node.Add<Wallet>();
        });
    }
    // Every text the balance shows until it settles, one entry per change, at 60 frames a second.
    std::vector<std::string> Shown(int ticks) {
        // Starts with the text before the first tick, which is how the first step of a count
        // becomes visible. Repeats are dropped, and too few ticks would cut the list short.
        std::vector<std::string> shown{text->text};
        for (int i = 0; i < ticks; ++i) {
            engine->Tick(1.0f / 60.0f);
            if (text->text != shown.back()) {
                shown.push_back(text->text);
            }
        }
        return shown;
    }

    // Owned by the scene and null until Load has run.
    platform::Text* text = nullptr;
};

TEST_F(WalletTest, ANewPlayerHasNothingAndACoinIsShownAndSavedAtOnce) {
    Load();
    EXPECT_EQ(Wallet::GetCoins(), 0);
    EXPECT_EQ(text->text, "0");
    Wallet::AddCoins(1, false);
    EXPECT_EQ(text->text, "1");
    EXPECT_EQ(prefs.GetInt("Wallet"), 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "<b>(Wallet)</b> Coins added: 1 Total: 1"));
    // Written past the wallet, straight to the store, so the new balance appears once Load reads
    // it.
    prefs.SetInt("Wallet", 40);
    Load(); // re-read at every load
    EXPECT_EQ(text->text, "40");
}

TEST_F(WalletTest, CountUpShowsEveryValueUpToTwoHundredAndFivesAbove) {
    prefs.SetInt("Wallet", 10);
    Load();
    Wallet::AddCoins(3, true);
    EXPECT_EQ(prefs.GetInt("Wallet"), 13); // saved before the count starts
    EXPECT_EQ(Shown(60), (std::vector<std::string>{"10", "11", "12", "13"}));

    prefs.SetInt("Wallet", 0);
    Load();
    Wallet::AddCoins(300, true);
    std::vector<std::string> expected;
    // Fives run from 5 to 295, then the last five coins go one by one from 296 to 300, which makes
    // 59 + 5 = 64 texts.
    for (int v = 5; v <= 295; v += 5) {
        expected.push_back(std::to_string(v));
    }
    for (int v = 296; v <= 300; ++v) {
        expected.push_back(std::to_string(v));
    }
    EXPECT_EQ(Shown(200), expected); // the first step is shown at once

    Wallet::AddCoins(0, true); // nothing to count: ends all the same
    EXPECT_EQ(Shown(10).back(), "300");
    // A finished count must leave nothing scheduled, even when it had no coins to show.
    EXPECT_EQ(engine->scheduler.Count(), 0u);
}

// The balance is never spent down to 0: an amount equal to it is refused, as the garage refuses it.
TEST_F(WalletTest, RemovingCoinsNeedsMoreThanTheAmount) {
    struct Case {
        int balance;
        int remove;
        int left;
        bool refused;
    };
    // 51 is more than 50 and leaves 1, while 50 and 49 are refused. The negative amount is refused
    // too, but without the "Not enough money" line, hence the extra condition below.
    const Case cases[] = {{51, 50, 1, false}, {50, 50, 50, true}, {49, 50, 49, true}, {10, -5, 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.remove));
        prefs.SetInt("Wallet", c.balance);
        Load();
        // Otherwise a refusal logged by an earlier case would satisfy or spoil this one's check.
        log.lines.clear();
        Wallet::RemoveCoins(c.remove);
        EXPECT_EQ(Wallet::GetCoins(), c.left);
        EXPECT_EQ(prefs.GetInt("Wallet"), c.left);
        EXPECT_EQ(text->text, std::to_string(c.left));
        EXPECT_EQ(
            log.Contains(platform::LogLevel::Info, "<b>(Wallet)</b> Not enough money in player wallet."),
            c.refused && c.remove >= 0);
        if (!c.refused) {
            EXPECT_TRUE(log.Contains(platform::LogLevel::Info,
                                     "<b>(Wallet)</b> Coins removed: " + std::to_string(c.remove) +
                                         " Total: " + std::to_string(c.left)));
        }
    }
}

TEST_F(WalletTest, ACreditThatWouldOverflowSaturatesAndANegativeOneChangesNothing) {
    const int max = std::numeric_limits<int>::max();
    // There is room for 2 more coins, so adding 10 would pass the largest int; the balance has to
    // stop there instead of wrapping.
    prefs.SetInt("Wallet", max - 2);
    Load();
    Wallet::AddCoins(10, true);
    EXPECT_EQ(Wallet::GetCoins(), max);
    EXPECT_EQ(prefs.GetInt("Wallet"), max);
    EXPECT_EQ(Shown(60).back(), std::to_string(max)); // the count-up stops at the balance
    Wallet::AddCoins(-5, false);
    EXPECT_EQ(prefs.GetInt("Wallet"), max);
}

TEST_F(WalletTest, ACoinInASceneWithoutAWalletKeepsTheSavedBalance) {
    prefs.SetInt("Wallet", 120);
    // The scene is a bare root node, so a count-up is requested with no text to run it on and the
    // store alone shows the result.
    engine->StartScene(std::make_unique<platform::Node>(""), "Drive");
    Wallet::AddCoins(1, true);
    EXPECT_EQ(prefs.GetInt("Wallet"), 121);
}

// A balance below 0 is never written by the game: another tool or a damaged file left it. It reads as 0
// whether a wallet is on screen or not, once logged, and a credit starts from 0.
TEST_F(WalletTest, AStoredBalanceBelowZeroReadsAsZeroWithOneLogLine) {
    const int min = std::numeric_limits<int>::min();
    for (const int stored : {-5, -1, min}) {
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(std::to_string(stored) + (shown ? " shown" : " not shown"));
            Relaunch();
            Configure().settings.showLogs = true;
            prefs.SetInt("Wallet", stored);
            if (shown) {
                Load();
                EXPECT_EQ(text->text, "0");
            } else {
                engine->StartScene(std::make_unique<platform::Node>(""), "Drive");
            }
            EXPECT_EQ(Wallet::GetCoins(), 0);
            Wallet::AddCoins(30, false);
            EXPECT_EQ(Wallet::GetCoins(), 30);
            EXPECT_EQ(prefs.GetInt("Wallet"), 30);
            EXPECT_EQ(Count("<b>(Wallet)</b> Stored balance " + std::to_string(stored) +
                            " is below 0; it reads as 0."),
                      1);
        }
    }
}

// A count-up is drawn above every panel's dim: the wallet, its pill and its coin rise just below the node
// named for it while the count-up runs, and go back to their places after it.
TEST_F(WalletTest, ACountUpIsDrawnAbovePanelsAndThenGoesBack) {
    StartScene([this](platform::Node& root) {
        platform::Node& canvas = root.CreateChild("Canvas");
        platform::Node& pill = canvas.CreateChild("Pill");
        platform::Node& coin = canvas.CreateChild("Coin");
        platform::Node& node = canvas.CreateChild("Wallet");
        canvas.CreateChild("Run");
        canvas.CreateChild("Panel");
        platform::Node& popups = canvas.CreateChild("Pop-ups");
        canvas.CreateChild("Curtain");
        text = &node.Add<platform::Text>();
        auto& wallet = node.Add<Wallet>();
        wallet.badge = &pill;
        wallet.icon = &coin;
        wallet.raiseBefore = &popups;
    });
    platform::Node& canvas = *engine->Root().Child("Canvas");
    auto order = [&canvas] {
        std::string names;
        for (size_t i = 0; i < canvas.ChildCount(); ++i) {
            names += (i > 0 ? " " : "") + canvas.Child(i)->name;
        }
        return names;
    };
    const std::string resting = "Pill Coin Wallet Run Panel Pop-ups Curtain";
    EXPECT_EQ(order(), resting);
    Wallet::AddCoins(10, true);
    EXPECT_EQ(order(), "Run Panel Pill Coin Wallet Pop-ups Curtain");
    Shown(60);
    EXPECT_EQ(text->text, "10");
    EXPECT_EQ(order(), resting);
    Wallet::AddCoins(5, false); // set at once: nothing moves
    EXPECT_EQ(order(), resting);
}

// A store that keeps every write in memory because it cannot write it (a full disk).
class UnwritableStore : public platform::MemoryPreferenceStore {
  public:
    // Reading still gives back what was set, so totals go on from 100 to 101 and 71 while being
    // reported as not saved.
    bool IsStored(const std::string&) override { return false; }
};

TEST_F(WalletTest, ATotalTheStoreCouldNotWriteIsReportedAsNotSaved) {
    UnwritableStore unwritable;
    engine->services.prefs = &unwritable;
    unwritable.SetInt("Wallet", 100);
    Load();
    Wallet::AddCoins(1, false);
    Wallet::RemoveCoins(30);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Coins added: 1 Total: 101 (not saved yet)"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Coins removed: 30 Total: 71 (not saved yet)"));
    // The local store ends with this test, so the services must stop pointing to it before then.
    engine->services.prefs = &prefs;
}

} // namespace
} // namespace velmora::test
