/*
 * Checks the screen that closes a run: its score and coin texts, its offer to double the coins for
 * a video, and the dead menu that opens without an offer or once the offer is settled. EndRun
 * builds a small scene around an End node, loads it and activates that node, so preferences,
 * settings and static run state are set before the call. Earned coins are the balance less
 * MainMenu::startCoins. From there the tests press the offer's controls, let engine time pass with
 * Run, and read texts, panel scales, the balance and the logged ad lines.
 */
#include "progression/End.h"

#include "menus/StartMenu.h"
#include "run/DeadMenu.h"
#include "run/Game.h"
#include "run/Highscore.h"
#include "run/Score.h"
#include "tests/progression/GiftsFixture.h"

#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

namespace velmora::test {
namespace {

class EndTest : public GiftsFixture {
  protected:
    void SetUp() override {
        GiftsFixture::SetUp();
        // With a chance of 1 the tests expect the offer whenever the earnings reach the threshold,
        // so no result hangs on a random draw.
        data->settings.bonusChance = 1;
        data->settings.coinsToGetBonus = 5;
        Challenge c;
        c.name = "Ten Coins";
        c.score = 10;
        data->challenges = {c, c};
        // Both entries are copies of c, so a different target here shows which index the screen
        // looked up.
        data->challenges[1].score = 25;
        // Static flags outlive a test in the same process, so each test starts with them cleared.
        Game::continueGame = false;
        Score::newHighscore = false;
    }
    // The run's screen loads with `start` coins at the start of the run and `balance` now, then the end
    // screen is activated by the run's "ToEnd" step.
    End& EndRun(int start, int balance, const std::function<void()>& beforeEnd = {}) {
        prefs.SetInt("Wallet", balance);
        // Earnings follow from these two values: start 100 and balance 107 make a run that earned
        // 7.
        MainMenu::startCoins = start;
        LoadWith([](platform::Node& root) {
            platform::Node& end = root.CreateChild("End");
            // Kept inactive while its fields are wired, because the screen checks its parts when
            // it starts and would find them unset.
            end.SetActive(false);
            auto& screen = end.Add<End>();
            platform::Node& bonus = end.CreateChild("Bonus");
            bonus.localScale = {0.0f, 0.0f};
            // The bonus panel also closes again during a test, so it needs the shrinking clip; the
            // dead menu only opens.
            bonus.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow", "Animations/UI/MenuShrink"};
            screen.bonusMenu = &bonus.Add<MenuState>();
            screen.rewardUI = &bonus.CreateChild("Offer").Add<platform::Text>();
            platform::Node& dead = end.CreateChild("Dead Menu");
            dead.localScale = {0.0f, 0.0f};
            dead.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow"};
            screen.deadMenu = &dead.Add<DeadMenu>();
            screen.scoreUI = &end.CreateChild("Score").Add<platform::Text>();
            screen.coinsUI = &end.CreateChild("Coins").Add<platform::Text>();
            screen.highscoreUI = &end.CreateChild("Best").Add<platform::Text>();
            screen.newBestUI = &end.CreateChild("New Best");
            screen.newBestUI->SetActive(false);
        });
        Run(1.5f); // the video of the load has come in
        // At this point the scene exists but End has not started, so a hook can still unset a
        // field or set the score that the screen will read.
        if (beforeEnd) {
            beforeEnd();
        }
        engine->Root().Child("End")->SetActive(true);
        Tick();
        // Every call builds a new End node, so a test takes this reference afresh instead of
        // keeping one from an earlier call.
        return *engine->Root().Child("End")->Get<End>();
    }
    // The path is relative to End and must name a node with a Text, since the lookups are
    // dereferenced unchecked.
    std::string Shown(const char* path) {
        return engine->Root().Find(std::string("End/") + path)->Get<platform::Text>()->text;
    }
    // Panels start closed (scale 0) and "MenuGrow" leaves them at full size.
    bool Grown(const char* path) {
        // A panel in mid-clip counts as open above half size, so tests let the clip play before
        // asking.
        return engine->Root().Find(std::string("End/") + path)->localScale.x > 0.5f;
    }
    bool DeadMenuOpen() { return Grown("Dead Menu"); }
};

TEST_F(EndTest, TheCoinsEarnedDecideTheOfferAndAFinishedVideoPaysThemOnceMore) {
    struct Case {
        int bonusChance;
        int earned;
        bool offered;
        int threshold = 5;
    };
    // Earnings of 5 meet the threshold and 4 just miss it. Chances of 0 and below never offer,
    // even for 50 coins. The last case lies above its threshold (-3 against -10) and is still
    // refused, as a run that lost coins has nothing to double.
    const Case cases[] = {{1, 7, true},   {1, 5, true},    {1, 4, false},
                          {0, 50, false}, {-2, 50, false}, {1, -3, false, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("chance " + std::to_string(c.bonusChance) + " earned " + std::to_string(c.earned));
        data->settings.bonusChance = c.bonusChance;
        data->settings.coinsToGetBonus = c.threshold;
        // Starting from 100 keeps the balance positive even for the losing case, which ends at 97.
        End& end = EndRun(100, 100 + c.earned);
        EXPECT_EQ(end.EarnedCoins(), c.earned);
        EXPECT_EQ(end.OfferOpen(), c.offered);
        Run(0.5f);
        EXPECT_EQ(DeadMenuOpen(), !c.offered);
        if (!c.offered) {
            EXPECT_EQ(Shown("Coins"), "<color=white>Got:</color> " + std::to_string(c.earned));
            continue;
        }
        EXPECT_TRUE(Grown("Bonus"));
        // The coins line stays empty while the offer is open, because the amount is not settled
        // until the player chooses.
        EXPECT_EQ(Shown("Coins"), "");
        EXPECT_EQ(Shown("Bonus/Offer"), "<color=white>GET</color> <color=#CD853F>" +
                                            std::to_string(c.earned) + "*2 = </color>" +
                                            std::to_string(2 * c.earned));
        end.CollectBonus();
        // Long enough for the video and the check at 5 s that follows it. With 7 earned, the
        // balance goes from 107 to 114 and the line shows 14.
        Run(7.0f);
        EXPECT_EQ(Shown("Coins"), "<color=white>Got:</color> " + std::to_string(2 * c.earned));
        EXPECT_EQ(Balance(), 100 + 2 * c.earned);
        EXPECT_TRUE(DeadMenuOpen());
        EXPECT_FALSE(Grown("Bonus"));
        EXPECT_FALSE(end.OfferOpen());
        Run(6.0f); // the dead menu's interstitial closes
    }
}

TEST_F(EndTest, TheBonusPaysOnceWhateverThePressesAndVideosAndTheDeclineNeverPays) {
    End& end = EndRun(0, 10);
    ads.SetVideoOutcome("skipped");
    end.CollectBonus(); // skipped: nothing
    // A skipped video does not use up the offer, so the next press can still pay: 10 stays 10 here
    // and becomes 20 below.
    Run(4.0f);
    EXPECT_EQ(Balance(), 10);
    ads.SetVideoOutcome("finished");
    end.CollectBonus();
    Run(7.0f);
    end.CollectBonus(); // pressed again after the payment
    Run(7.0f);
    EXPECT_EQ(Balance(), 20);
    int shows = 0;
    for (const auto& line : lines) {
        shows += line == "AD admob interstitial show" ? 1 : 0;
    }
    EXPECT_LE(shows, 1);

    End& declined = EndRun(0, 10);
    declined.CollectBonus();
    Run(1.0f);
    // Declined one second into the video, so the line settles at the undoubled 10 while the finish
    // is still to come.
    declined.DeclineBonus();
    Run(0.5f);
    EXPECT_TRUE(DeadMenuOpen());
    EXPECT_EQ(Shown("Coins"), "<color=white>Got:</color> 10");
    Run(8.0f); // the video finishes after the decline
    EXPECT_EQ(Balance(), 10);
}

// A second press of the bonus after its video ended (4.5 s long) and before the poll's check (at 5 s)
// keeps the watched video: it pays, once, and no other video is shown.
TEST_F(EndTest, ASecondPressAfterTheVideoEndedNeverDiscardsIt) {
    platform::StandInAdNetworks timed(network, [this](const std::string& line) { lines.push_back(line); },
                                      {.videoLength = 4.5});
    engine->services.ads = &timed;
    timed.Attach(*engine);
    End& end = EndRun(0, 10);
    // Drops the lines logged so far, so that the count below covers only this offer's videos.
    TakeLines();
    end.CollectBonus();
    // 4.7 s falls between the video's end at 4.5 s and the check at 5 s, the gap in which a second
    // press could replace the watched video.
    Run(4.7f);
    end.CollectBonus();
    Run(3.0f);
    EXPECT_EQ(Balance(), 20);
    // Either network may serve the video, so shows of both are added up and must come to one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.starts_with("AD orvex show") || line == "AD admob rewarded show";
                            }),
              1);
    // The engine holds a plain pointer to a local object, so it is put back before that object
    // goes. An ASSERT above would return early and skip this line.
    engine->services.ads = &ads;
}

TEST_F(EndTest, OfflineOrWithNoNetworkOnTheOfferStaysOpenWithItsDecline) {
    // With both sources of reward videos off, a press must log nothing and leave the offer open,
    // even after 10 s, well past the check at 5 s.
    data->general.orvexAdsActive = false;
    data->advertisements.adVideoReward = false;
    End& end = EndRun(0, 10);
    ASSERT_TRUE(end.OfferOpen());
    TakeLines();
    end.CollectBonus();
    Run(10.0f);
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_TRUE(end.OfferOpen());
    end.DeclineBonus();
    Run(0.5f);
    EXPECT_TRUE(DeadMenuOpen());
}

TEST_F(EndTest, AChallengeRunShowsItsTargetAndANormalRunTheBest) {
    prefs.SetInt("Highscore", 42);
    EndRun(0, 0);
    EXPECT_EQ(Shown("Score"), std::to_string(Score::GetScore()));
    EXPECT_EQ(Shown("Best"), "Best: " + std::to_string(Highscore::GetHighscore()));

    Tools::challengeMode = true;
    // Index 1 is the challenge with target 25; a lookup of the first would show 10.
    Tools::challengeNumber = 1;
    EndRun(0, 0, [] { Tools::challengeScore = 6; });
    EXPECT_EQ(Shown("Score"), "6");
    EXPECT_EQ(Shown("Best"), "Reach: 25");
}

// "NEW BEST!" shows when the run beat the best saved before it (and the dead menu then saves that score).
TEST_F(EndTest, TheStickerShowsOnlyForARunThatBeatTheSavedBest) {
    struct Case {
        int saved;
        int score;
        bool challenge;
        bool shown;
    };
    // Equal scores are no new best, even 0 against 0, and a challenge run never counts, even with
    // 30 against 12.
    const Case cases[] = {{0, 0, false, false},
                          {0, 1, false, true},
                          {12, 12, false, false},
                          {12, 13, false, true},
                          {12, 30, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("saved " + std::to_string(c.saved) + " score " + std::to_string(c.score));
        prefs.SetInt("Highscore", c.saved);
        Tools::challengeMode = c.challenge;
        Tools::challengeNumber = 0;
        // Increase adds to the score, so only the difference is passed: from a score of 2, a case
        // of 12 would add 10.
        EndRun(0, 0, [&c] { Score::Increase(c.score - Score::GetScore()); }); // the run scored c.score
        EXPECT_EQ(engine->Root().Find("End/New Best")->ActiveInHierarchy(), c.shown);
        Run(6.0f); // the dead menu's interstitial closes
        // Sticker and save must agree: 13 over 12 is stored, while 30 in a challenge leaves 12.
        EXPECT_EQ(prefs.GetInt("Highscore"), c.shown ? c.score : c.saved);
    }
    Tools::challengeMode = false;
}

TEST_F(EndTest, AfterAContinueTheRunKeepsTheBalanceItStartedWith) {
    prefs.SetString("Username", "Ada");
    auto start = [&] { LoadWith([](platform::Node& root) { root.CreateChild("Start").Add<StartMenu>(); }); };
    MainMenu::startCoins = 10; // the run began with 10 coins and crashed with 15
    prefs.SetInt("Wallet", 15);
    StartMenu::restarted = true;
    Game::continueGame = true;
    start();
    EXPECT_EQ(MainMenu::startCoins, 10);
    End& end = EndRun(MainMenu::startCoins, 22);
    // 22 less the first start of 10. Counting from the balance at the crash, 15, would give 7 and
    // lose the coins earned before the continue.
    EXPECT_EQ(end.EarnedCoins(), 12);

    Game::continueGame = false; // a plain restart counts from the balance at the reload
    start();
    EXPECT_EQ(MainMenu::startCoins, 22);
}

// An end screen missing a part says which and stays off: no offer and no dead menu open, and its controls
// pay nothing.
TEST_F(EndTest, AnEndScreenMissingAPartLogsItAndOpensNothing) {
    const std::string off = "End on End is switched off: ";
    struct Case {
        const char* unset;
        std::string error;
    };
    const Case cases[] = {
        {"bonusMenu", off + "its field bonusMenu names no MenuState"},
        {"deadMenu", off + "its field deadMenu names no DeadMenu"},
        {"rewardUI", off + "its field rewardUI names no Text"},
        {"scoreUI", off + "its field scoreUI names no Text"},
        {"coinsUI", off + "its field coinsUI names no Text"},
        {"highscoreUI", off + "its field highscoreUI names no Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unset);
        prefs.DeleteAll();
        // Emptied for each case, so that the single error counted below is this case's own.
        log.lines.clear();
        const std::string unset = c.unset;
        // Earning 20 would open the offer on a complete screen, so closed panels show that the
        // missing part stopped it.
        End& end = EndRun(0, 20, [this, &unset] {
            End& screen = *engine->Root().Child("End")->Get<End>();
            if (unset == "bonusMenu") {
                screen.bonusMenu = nullptr;
            } else if (unset == "deadMenu") {
                screen.deadMenu = nullptr;
            } else if (unset == "rewardUI") {
                screen.rewardUI = nullptr;
            } else if (unset == "scoreUI") {
                screen.scoreUI = nullptr;
            } else if (unset == "coinsUI") {
                screen.coinsUI = nullptr;
            } else if (unset == "highscoreUI") {
                screen.highscoreUI = nullptr;
            }
        });
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, c.error));
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);
        EXPECT_FALSE(end.IsEnabled());
        // Being switched off does not stop a direct method call, so both controls must themselves
        // do nothing and leave the 20 coins alone.
        end.CollectBonus();
        end.DeclineBonus();
        Run(2.0f);
        EXPECT_FALSE(DeadMenuOpen());
        EXPECT_FALSE(Grown("Bonus"));
        EXPECT_EQ(prefs.GetInt("Wallet"), 20);
    }
}

} // namespace
} // namespace velmora::test
