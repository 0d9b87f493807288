#include "run/Game.h"
#include "ads/AdMob.h"
#include "ads/OrvexAds.h"
#include "audio/GameMusic.h"
#include "menus/MenuState.h"
#include "menus/Notice.h"
#include "menus/StartMenu.h"
#include "run/DeadMenu.h"
#include "run/Highscore.h"
#include "run/Pause.h"
#include "run/PlayerController.h"
#include "run/Score.h"
#include "run/SpawnTraffic.h"
#include "run/Tools.h"
#include "tests/audio/AudioFixture.h"
#include "tests/run/GameTestAccess.h"

#include "platform/animation/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace velmora::test {
namespace {

// The run's parts on the audio fixture's folder, with panel clips of its own and every continue offered.
class GameTest : public AudioFixture {
  protected:
    void SetUp() override {
        AudioFixture::SetUp();
        WriteClip("Animations/Panel/MenuGrow.json", "MenuGrow", 1.0f);
        WriteClip("Animations/Panel/MenuShrink.json", "MenuShrink", 0.0f);
        Chance(1);
    }

    static bool FirstDeath() { return GameTestAccess::FirstDeath(); }
    static void SetFirstDeath(bool value) { GameTestAccess::SetFirstDeath(value); }

    void Chance(int n) {
        config.settings.continueChance = n;
        config.settings.showLogs = true;
        Publish();
    }

    // A panel clip: scale to `to` in 0.2 s.
    void WriteClip(const std::string& path, const std::string& name, float to) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path)
            << R"({"name": ")" << name
            << R"(", "length": 0.2, "tracks": [{"property": "scale", "keys": [{"t": 0.2, "v": [)" << to
            << ", " << to << "]}]}]}";
    }

    platform::Node& Panel(platform::Node& parent, const std::string& name) {
        platform::Node& panel = parent.CreateChild(name);
        panel.localScale = {0.0f, 0.0f};
        panel.Add<platform::Animation>().clips = {"Animations/Panel/MenuGrow", "Animations/Panel/MenuShrink"};
        panel.Add<MenuState>();
        return panel;
    }

    // The run's parts as the game scene holds them: the shared utilities, the best score and the music
    // active from the load, the vehicle on the road, the run's screen (inactive until the run starts)
    // with the score, the continue panel and the pause menu, and the dead menu of the end screen.
    // `unset` names a field of the run controller the scene leaves unset.
    void Load(const std::string& unset = "") {
        auto root = std::make_unique<platform::Node>("");
        root->CreateChild("Tools").Add<Tools>();
        platform::Node& best = root->CreateChild("Highscore");
        bestText = &best.Add<platform::Text>();
        best.Add<Highscore>();
        platform::Node& musicNode = root->CreateChild("Music");
        auto& source = musicNode.Add<platform::AudioSource>();
        source.music = true;
        source.loop = true;
        music = &musicNode.Add<GameMusic>();
        platform::Node& vehicle = root->CreateChild("Traffic").CreateChild("Vehicle");
        player = &vehicle.Add<PlayerController>();
        // The parts a vehicle drives with; their clips play no part in the run's flow.
        vehicle.Add<platform::Animation>();
        vehicle.CreateChild("Square-Shadow").Add<platform::Animation>();
        vehicle.CreateChild("Winds").Add<platform::Animation>();
        platform::Node& body = vehicle.CreateChild("Vehicle").CreateChild("Body");
        body.Add<platform::Image>();
        body.Add<platform::Animation>();
        body.Parent()->CreateChild("Smokes").SetActive(false);
        body.Parent()->CreateChild("Fumes").Add<platform::ParticleEffect>().playOnEnable = false;

        platform::Node& canvas = root->CreateChild("Canvas");
        runScreen = &canvas.CreateChild("Game");
        runScreen->SetActive(false);
        platform::Node& score = runScreen->CreateChild("Score");
        scoreText = &score.Add<platform::Text>();
        score.Add<Score>();
        continuePanel = &Panel(*runScreen, "Continue");
        heart = &continuePanel->CreateChild("Heart");
        countText = &continuePanel->CreateChild("Count").Add<platform::Text>();
        platform::Node& hint = continuePanel->CreateChild("Hint");
        hint.Add<platform::Text>().text = "Watch a short video to keep your score";
        platform::Node& accept = continuePanel->CreateChild("Continue");
        accept.Add<platform::Rect>();
        acceptButton = &accept.Add<platform::Button>();
        pausePanel = &Panel(*runScreen, "Pause Menu");
        game = &runScreen->Add<Game>();
        game->continueMenu = continuePanel->Get<MenuState>();
        game->countUI = countText;
        game->heart = heart;
        game->acceptButton = acceptButton;
        game->notice = &hint.Add<Notice>();
        if (unset == "continueMenu") {
            game->continueMenu = nullptr;
        } else if (unset == "countUI") {
            game->countUI = nullptr;
        } else if (unset == "heart") {
            game->heart = nullptr;
        }
        pause = &runScreen->Add<Pause>();
        pause->pause = pausePanel->Get<MenuState>();
        pause->music = music;
        deadPanel = &Panel(canvas, "Dead Menu");
        deadMenu = &deadPanel->Add<DeadMenu>();

        engine->StartScene(std::move(root), "Velmora");
        Tick(1);
    }

    // The transition into the run: the run's screen, then the controls.
    void StartRun() {
        runScreen->SetActive(true);
        Tick(1);
        PlayerController::EnableControls();
        music->StartGameMusic();
    }

    // A reload of the game scene straight into the run (a restart or a continue).
    void Reload() {
        Load();
        StartRun();
    }

    static void Crash() { PlayerController::Crash(); }
    // The back key goes down for one tick.
    void BackKey() {
        engine->input.backKeyDown = true;
        Tick(1);
        engine->input.backKeyDown = false;
    }
    bool PanelOpen(platform::Node* panel) const {
        return panel->Get<platform::Animation>()->IsPlaying("MenuGrow") || panel->localScale.x > 0.5f;
    }
    std::string LastMusic() const { return device->music.empty() ? "" : device->music.back().clip; }

    GameMusic* music = nullptr;
    PlayerController* player = nullptr;
    platform::Node* runScreen = nullptr;
    platform::Node* continuePanel = nullptr;
    platform::Button* acceptButton = nullptr;
    platform::Node* heart = nullptr;
    platform::Node* pausePanel = nullptr;
    platform::Node* deadPanel = nullptr;
    platform::Text* countText = nullptr;
    platform::Text* scoreText = nullptr;
    platform::Text* bestText = nullptr;
    Game* game = nullptr;
    Pause* pause = nullptr;
    DeadMenu* deadMenu = nullptr;
};

using State = Game::State;

TEST_F(GameTest, TheCrashDecision) {
    struct Case {
        const char* what;
        int chance;
        bool challengeMode;
        bool completed;
        bool continueUsed;
        State after;
        bool firstDeathAfter;
    };
    const Case cases[] = {
        {"chance 1 offers the continue", 1, false, false, false, State::ContinueOffered, true},
        {"chance 0 never offers it", 0, false, false, false, State::Ending, true},
        {"a challenge run that is not completed is ordinary", 1, true, false, false, State::ContinueOffered,
         true},
        {"a completed challenge shows its panel", 1, true, true, false, State::ChallengeCompleted, true},
        {"a completed challenge after a continue gives the next run its continue", 1, true, true, true,
         State::ChallengeCompleted, true},
        {"a run that used its continue ends, and the next may continue", 1, false, false, true, State::Ending,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chance(c.chance);
        SetFirstDeath(!c.continueUsed);
        Tools::challengeMode = c.challengeMode;
        Load();
        StartRun();
        Tools::completed = c.completed;
        Crash();
        EXPECT_EQ(Game::CurrentState(), c.after);
        EXPECT_EQ(FirstDeath(), c.firstDeathAfter);
        EXPECT_EQ(PanelOpen(continuePanel), c.after == State::ContinueOffered);
        Run(11.0f); // long past the countdown
        EXPECT_EQ(Game::CurrentState(), c.after == State::ContinueOffered ? State::Ending : c.after);
        EXPECT_EQ(FirstDeath(), c.firstDeathAfter);
    }
}

TEST_F(GameTest, AOneInNChanceOffersTheContinueAboutOnceInN) {
    Chance(4);
    int offers = 0;
    for (int i = 0; i < 200; ++i) {
        Load();
        StartRun();
        Crash();
        offers += Game::CurrentState() == State::ContinueOffered ? 1 : 0;
    }
    EXPECT_GT(offers, 25);
    EXPECT_LT(offers, 80);
}

TEST_F(GameTest, TheCountdownAndTheHeartRunTenSecondsToTheEnd) {
    Load();
    StartRun();
    Crash();
    EXPECT_EQ(countText->text, "10");
    EXPECT_FLOAT_EQ(heart->localScale.y, 1.0f);
    Run(0.5f);
    EXPECT_EQ(countText->text, "10");
    Run(1.0f);
    EXPECT_EQ(countText->text, "9");
    Run(3.5f); // 5 s after the offer
    EXPECT_EQ(countText->text, "5");
    EXPECT_NEAR(heart->localScale.y, 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(heart->localScale.x, 1.0f);
    Run(4.9f);
    EXPECT_EQ(countText->text, "1");
    EXPECT_EQ(Game::CurrentState(), State::ContinueOffered);
    Run(0.2f); // 10.1 s
    EXPECT_EQ(Game::CurrentState(), State::Ending);
    EXPECT_NEAR(heart->localScale.y, 0.0f, 0.02f);
    Run(2.0f);
    EXPECT_GE(heart->localScale.y, 0.0f); // held at the empty heart
    EXPECT_EQ(countText->text, "1");
}

TEST_F(GameTest, AcceptingFreezesTheHeartAndTheDigitsAndWaitsForAFinishedVideo) {
    Load();
    StartRun();
    Crash();
    Run(3.1f);
    game->ContinueGame();
    float frozen = heart->localScale.y;
    EXPECT_NEAR(frozen, 0.69f, 0.03f);
    EXPECT_EQ(Game::CurrentState(), State::WaitingForVideo);
    EXPECT_EQ(prefs.GetInt("RewardedVideoType"), 1); // the second network's turn came first
    EXPECT_FALSE(acceptButton->interactable);
    Run(0.9f); // the video plays: the panel stays and nothing ends
    EXPECT_EQ(Game::CurrentState(), State::WaitingForVideo);
    EXPECT_FLOAT_EQ(heart->localScale.y, frozen);
    EXPECT_EQ(countText->text, "7");
    EXPECT_FALSE(StartMenu::restarted);

    AdMob::adIsFinished = true; // the network's reward callback
    Run(1.1f);
    EXPECT_EQ(Game::CurrentState(), State::Reloading);
    EXPECT_TRUE(Game::continueGame);
    EXPECT_TRUE(StartMenu::restarted);
    EXPECT_FALSE(FirstDeath());
    EXPECT_FALSE(AdMob::adIsFinished);
    EXPECT_FALSE(OrvexAds::adIsFinished);
}

// A video that pays nothing (here none can show: the scene has no ad network) gives the offer back: the
// panel says why, the accept control is live again, and the countdown and the heart run on from where
// they stood.
TEST_F(GameTest, AVideoNotWatchedGivesTheOfferBackAndTheCountdownRunsOn) {
    Load();
    StartRun();
    Crash();
    Run(3.1f);
    game->ContinueGame();
    float frozen = heart->localScale.y;
    Run(1.2f); // the poll's first check
    EXPECT_EQ(Game::CurrentState(), State::ContinueOffered);
    EXPECT_TRUE(acceptButton->interactable);
    EXPECT_EQ(continuePanel->Child("Hint")->Get<platform::Text>()->text,
              "No video right now. Try again soon");
    EXPECT_EQ(countText->text, "7");
    EXPECT_LT(heart->localScale.y, frozen);
    Run(1.0f);
    EXPECT_EQ(countText->text, "6");
    Run(3.0f); // the notice has had its time
    EXPECT_EQ(continuePanel->Child("Hint")->Get<platform::Text>()->text,
              "Watch a short video to keep your score");

    game->ContinueGame(); // and again: the same
    Run(1.2f);
    EXPECT_EQ(Game::CurrentState(), State::ContinueOffered);
    Run(4.0f);
    EXPECT_EQ(Game::CurrentState(), State::Ending); // the countdown ran out
    EXPECT_TRUE(FirstDeath());
}

TEST_F(GameTest, TheAcceptControlActsOnlyWhileTheCountdownRuns) {
    Load();
    StartRun();
    game->ContinueGame(); // before any crash
    EXPECT_EQ(Game::CurrentState(), State::Driving);
    EXPECT_FALSE(prefs.HasKey("RewardedVideoType"));

    Crash();
    game->ContinueGame();
    game->ContinueGame(); // a second press asks for no second video
    EXPECT_EQ(prefs.GetInt("RewardedVideoType"), 1);

    Load();
    StartRun();
    Crash();
    Run(10.5f); // ran out
    ASSERT_EQ(Game::CurrentState(), State::Ending);
    game->ContinueGame();
    EXPECT_EQ(Game::CurrentState(), State::Ending);
    EXPECT_EQ(prefs.GetInt("RewardedVideoType"), 1);
    OrvexAds::adIsFinished = true;
    Run(2.0f);
    EXPECT_FALSE(Game::continueGame);
    EXPECT_FALSE(StartMenu::restarted);
}

TEST_F(GameTest, OnlyTheFirstCrashOfARunDecides) {
    Load();
    StartRun();
    Crash();
    Run(5.0f);
    Crash(); // traffic drifting back through the wreck
    Game::Dead();
    EXPECT_EQ(countText->text, "5"); // the countdown did not start again
    Run(5.1f);
    EXPECT_EQ(Game::CurrentState(), State::Ending);

    Chance(0);
    Load();
    StartRun();
    Crash();
    ASSERT_EQ(Game::CurrentState(), State::Ending);
    Crash();
    EXPECT_EQ(Game::CurrentState(), State::Ending);
    EXPECT_TRUE(FirstDeath());
}

TEST_F(GameTest, DecliningEndsTheRunWhileCountingOrWaitingForAVideo) {
    struct Case {
        const char* what;
        bool accepted;
        bool online;
    };
    const Case cases[] = {
        {"during the countdown", false, true},
        {"while waiting for a video", true, true},
        {"offline, where no video can come", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Initialization::isConnected = c.online;
        Load();
        StartRun();
        Crash();
        Run(2.0f);
        if (c.accepted) {
            game->ContinueGame();
            Run(0.5f);
        }
        game->DeclineContinue();
        EXPECT_EQ(Game::CurrentState(), State::Ending);
        std::string digits = countText->text;
        float height = heart->localScale.y;
        OrvexAds::adIsFinished = true; // a video that comes back after all pays nothing here
        Run(12.0f);
        EXPECT_EQ(Game::CurrentState(), State::Ending);
        EXPECT_EQ(countText->text, digits);
        EXPECT_FLOAT_EQ(heart->localScale.y, height);
        EXPECT_FALSE(Game::continueGame);
        EXPECT_FALSE(StartMenu::restarted);
        EXPECT_TRUE(FirstDeath()); // the continue was not used
        game->DeclineContinue();
        EXPECT_EQ(Game::CurrentState(), State::Ending);
        OrvexAds::adIsFinished = false;
    }
}

TEST_F(GameTest, AContinueKeepsTheScoreAndItsBestAndIsOfferedOncePerRun) {
    prefs.SetInt("Highscore", 2);
    Load();
    StartRun();
    for (int i = 0; i < 5; ++i) {
        Score::Increase();
    }
    Crash();
    game->ContinueGame();
    OrvexAds::adIsFinished = true;
    Run(1.1f);
    ASSERT_EQ(Game::CurrentState(), State::Reloading);

    Reload(); // the continued run
    EXPECT_FALSE(Game::continueGame);
    EXPECT_EQ(scoreText->text, "5");
    EXPECT_EQ(bestText->text, "TOP: 5"); // the stored best is 2, the kept score beats it
    Crash();
    EXPECT_EQ(Game::CurrentState(), State::Ending); // no second offer in this run
    EXPECT_FALSE(PanelOpen(continuePanel));
    deadMenu->OpenMenu();
    EXPECT_EQ(prefs.GetInt("Highscore"), 5);

    Reload(); // a restart: the next run has its continue again, and starts from 0
    EXPECT_EQ(scoreText->text, "0");
    EXPECT_EQ(bestText->text, "TOP: 5");
    Crash();
    EXPECT_EQ(Game::CurrentState(), State::ContinueOffered);
}

TEST_F(GameTest, RestartMarksTheReloadBeforeTheTransitionAndTheWayBackClearsIt) {
    Load();
    game->Restart();
    EXPECT_TRUE(StartMenu::restarted);
    deadMenu->NotRestarted();
    EXPECT_FALSE(StartMenu::restarted);
}

TEST_F(GameTest, PauseStopsTheVehicleAndTheMusicAndResumeUndoesBoth) {
    SpawnTraffic::increaseSpeed = 0.3f;
    WriteWav("Audio/Music/Song0.wav", 10.0); // the first song outlasts the test: no playlist change in it
    Load();
    StartRun();
    Run(0.5f);
    ASSERT_EQ(LastMusic(), "Audio/Music/Song0.wav");

    BackKey();
    EXPECT_TRUE(Pause::pauseGame);
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 0.0f);
    EXPECT_FLOAT_EQ(PlayerController::staticSwitchSpeed, 0.0f);
    EXPECT_TRUE(PanelOpen(pausePanel));
    Run(1.0f); // the cross-fade
    EXPECT_EQ(LastMusic(), "Audio/Music/Pause.wav");
    std::vector<std::string> lines = log.Texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "INFO <b>(Game)</b> Pause Game(Android)."), 1);

    BackKey(); // the back key on the pause menu resumes, and pauses again after
    EXPECT_FALSE(Pause::pauseGame);
    EXPECT_FALSE(PlayerController::stopPlayer);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, player->speed + 0.3f);
    BackKey();
    EXPECT_TRUE(Pause::pauseGame);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 0.0f);
    lines = log.Texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "INFO <b>(Game)</b> Pause Game(Android)."), 2);
    Run(1.0f);

    pause->ResumeGame();
    Run(1.0f);
    EXPECT_FALSE(Pause::pauseGame);
    EXPECT_FALSE(PlayerController::stopPlayer);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, player->speed + 0.3f);
    EXPECT_FLOAT_EQ(PlayerController::staticSwitchSpeed, player->switchSpeed);
    EXPECT_EQ(pausePanel->localScale.x, 0.0f);
    EXPECT_EQ(LastMusic(), "Audio/Music/Song0.wav"); // a game song again, not the pause music

    pause->PauseGame(); // the pause control pauses again
    EXPECT_TRUE(Pause::pauseGame);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 0.0f);
}

// The pause menu's restart and home leave the run as the dead menu's controls do: a new best of a normal
// run is saved, and the coming reload goes into a new run or back to the menu. Once pressed, the menu
// takes nothing more: neither the back key nor resume set the vehicle moving during the transition.
TEST_F(GameTest, ThePauseMenusRestartAndHomeSaveTheBestAndLeaveTheRun) {
    struct Case {
        const char* what;
        bool home;
        bool challengeMode;
        bool saved;
    };
    const Case cases[] = {
        {"restart after a new best", false, false, true},
        {"home after a new best", true, false, true},
        {"restart of a challenge run", false, true, false},
        {"home from a challenge run", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.SetInt("Highscore", 3);
        Score::newHighscore = false;
        Tools::challengeMode = c.challengeMode;
        StartMenu::restarted = c.home; // the other way, so that the press must set it
        Load();
        StartRun();
        for (int i = 0; i < 5; ++i) {
            Score::Increase();
        }
        pause->PauseGame();
        ASSERT_TRUE(Pause::pauseGame);
        if (c.home) {
            pause->HomeGame();
        } else {
            pause->RestartGame();
        }
        EXPECT_EQ(prefs.GetInt("Highscore"), c.saved ? 5 : 3);
        EXPECT_EQ(StartMenu::restarted, !c.home);
        BackKey();
        pause->ResumeGame();
        EXPECT_TRUE(Pause::pauseGame);
        EXPECT_TRUE(PlayerController::stopPlayer);
    }
    Tools::challengeMode = false;
}

TEST_F(GameTest, NoPauseCanReleaseACrashedVehicleNorOneBehindTheTransition) {
    Load();
    runScreen->SetActive(true); // the run's screen is shown, its controls not yet on
    Tick(1);
    BackKey();
    EXPECT_FALSE(Pause::pauseGame);
    pause->PauseGame();
    EXPECT_FALSE(Pause::pauseGame);
    EXPECT_FALSE(PanelOpen(pausePanel));
    PlayerController::EnableControls();

    Crash();
    ASSERT_EQ(Game::CurrentState(), State::ContinueOffered);
    BackKey();
    pause->PauseGame();
    pause->ResumeGame();
    EXPECT_FALSE(Pause::pauseGame);
    EXPECT_FALSE(PanelOpen(pausePanel));
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 0.0f);
    Run(4.0f);
    EXPECT_EQ(countText->text, "6"); // the countdown goes on

    PlayerController::EnableControls(); // a late step of the transition into the run
    player->ResetSpeed();
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 0.0f);
}

TEST_F(GameTest, TheDeadMenuSavesAndPostsOnlyANewBestOfANormalRun) {
    struct Case {
        const char* what;
        bool challengeMode;
        int points;
        bool saved;
    };
    const Case cases[] = {
        {"a normal run that beat the best", false, 5, true},
        {"a normal run that only equalled it", false, 3, false},
        {"a challenge run that beat it", true, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.SetInt("Highscore", 3);
        Score::newHighscore = false;
        Tools::challengeMode = c.challengeMode;
        Load();
        StartRun();
        for (int i = 0; i < c.points; ++i) {
            Score::Increase();
        }
        deadMenu->OpenMenu();
        EXPECT_EQ(prefs.GetInt("Highscore"), c.saved ? c.points : 3);
        EXPECT_TRUE(deadPanel->Get<platform::Animation>()->IsPlaying("MenuGrow"));
        Run(0.5f);
        EXPECT_FLOAT_EQ(deadPanel->localScale.x, 1.0f);
    }
}

TEST_F(GameTest, AfterTheFirstNewBestEveryNormalRunSavesTheBest) {
    prefs.SetInt("Highscore", 1);
    Load();
    StartRun();
    Score::Increase();
    Score::Increase();
    deadMenu->OpenMenu();
    EXPECT_EQ(prefs.GetInt("Highscore"), 2);
    prefs.SetInt("Highscore", 7); // changed behind the game's back: the run beats nothing
    Reload();
    Score::Increase();
    deadMenu->OpenMenu();
    EXPECT_EQ(prefs.GetInt("Highscore"), 7); // the unchanged best, saved again
}

// A run controller missing a part of its panel says which at the run's start and stays off: a crash then
// offers no continue and ends nothing, and the game runs on.
TEST_F(GameTest, AControllerMissingAPartLogsItAndAWreckOffersNothing) {
    const std::string off = "Game on Canvas/Game is switched off: ";
    struct Case {
        const char* unset;
        std::string error;
    };
    const Case cases[] = {
        {"continueMenu", off + "its field continueMenu names no MenuState"},
        {"countUI", off + "its field countUI names no Text"},
        {"heart", off + "its field heart names no node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unset);
        log.lines.clear();
        Load(c.unset);
        StartRun();
        EXPECT_EQ(Count(c.error), 1);
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);
        EXPECT_FALSE(game->IsEnabled());
        Crash();
        Run(2.0f);
        EXPECT_EQ(Game::CurrentState(), State::Driving);
        EXPECT_FALSE(PanelOpen(continuePanel));
        EXPECT_FALSE(PanelOpen(deadPanel));
    }
}

TEST_F(GameTest, ASecondControllerRemovesItsOwnNode) {
    Load();
    StartRun();
    platform::Node& extra = runScreen->CreateChild("Second");
    extra.SetActive(false);
    extra.Add<Game>();
    extra.SetActive(true);
    Tick(1);
    EXPECT_EQ(runScreen->Child("Second"), nullptr);
    Crash();
    EXPECT_EQ(Game::CurrentState(), State::ContinueOffered);
}

} // namespace
} // namespace velmora::test
