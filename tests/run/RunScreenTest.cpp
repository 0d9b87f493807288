// The run's screen of the shipped game scene: the pause menu, the continue panel and the dead menu as
// the player meets them, driven through their controls' bindings.
#include "ads/OrvexAds.h"
#include "config/Initialization.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "run/Game.h"
#include "run/Pause.h"
#include "run/PlayerController.h"
#include "run/Score.h"
#include "run/Tools.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora::test {
namespace {

using State = Game::State;

class RunScreenTest : public GameFixture {
  protected:
    RunScreenTest() : GameFixture({.resources = kResources, .seed = 5}) {}

    void SetUp() override {
        GameFixture::SetUp();
        prefs.SetString("Username", "Ana"); // not a first launch
        engine->onSceneLoaded.push_back([this](const std::string&) { ++loads; });
    }

    // Ticks of 1/60 s while less than `seconds` have passed (one tick more than Run on a whole second).
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            engine->Tick(1.0f / 60.0f);
        }
    }
    // A panel is open when it is at full size and fully drawn.
    bool Open(const std::string& path) {
        platform::Node& panel = At(path);
        auto* group = panel.Get<platform::OpacityGroup>();
        return panel.ActiveInHierarchy() && panel.localScale.x > 0.99f && group != nullptr &&
               group->alpha > 0.99f;
    }
    // Clicks the control: its click bindings run, as a press and release on it would run them.
    void Press(const std::string& path) {
        auto* button = At(path).Get<platform::Button>();
        ASSERT_NE(button, nullptr) << path;
        platform::Binding::InvokeAll(button->onClick);
    }
    // Every continue offer is drawn (the shipped chance is one in two); the configuration is read again at
    // every load.
    void AlwaysOfferTheContinue() {
        auto data = std::make_shared<Data>(*Initialization::data);
        data->settings.continueChance = 1;
        Initialization::data = data;
    }
    // The game scene is loaded and the main menu reached, with the player's vehicle on the road.
    void LoadToTheMenu() {
        engine->LoadSceneNow("Velmora");
        AlwaysOfferTheContinue();
        Run(1.6f);
    }
    void StartRun() {
        ScreenChanger::instance->ToGameAnim();
        Run(1.5f);
        ASSERT_TRUE(At("Canvas/Game").ActiveInHierarchy());
        ASSERT_NE(PlayerController::playerController, nullptr);
        ASSERT_TRUE(PlayerController::playerController->ControlsEnabled());
    }
    int loads = 0;
};

TEST_F(RunScreenTest, PauseMenuOpensOnTheBackKeyAndTheControlAndResumeDrivesOn) {
    LoadToTheMenu();
    StartRun();
    const float speed = PlayerController::staticSpeed;
    ASSERT_GT(speed, 0.0f);
    EXPECT_FALSE(Open("Canvas/Game/Pause/Pause Menu"));

    engine->input.backKeyDown = true;
    engine->Tick(1.0f / 60.0f);
    engine->input.backKeyDown = false;
    Run(0.5f);
    EXPECT_TRUE(Open("Canvas/Game/Pause/Pause Menu"));
    EXPECT_TRUE(Pause::pauseGame);
    EXPECT_EQ(PlayerController::staticSpeed, 0.0f);

    Press("Canvas/Game/Pause/Pause Menu/Panel/Resume");
    Run(0.5f);
    EXPECT_FALSE(Open("Canvas/Game/Pause/Pause Menu"));
    EXPECT_FALSE(Pause::pauseGame);
    EXPECT_GE(PlayerController::staticSpeed, speed);

    Press("Canvas/Game/Pause/Pause Button");
    Run(0.5f);
    EXPECT_TRUE(Open("Canvas/Game/Pause/Pause Menu"));
    EXPECT_EQ(PlayerController::staticSpeed, 0.0f);
    ExpectNoErrors();
}

TEST_F(RunScreenTest, ACrashOffersTheContinueAndDecliningLeadsToTheEndScreen) {
    LoadToTheMenu();
    StartRun();
    PlayerController::Crash();
    Run(0.5f);
    EXPECT_TRUE(Open("Canvas/Game/Continue"));
    EXPECT_EQ(At("Canvas/Game/Continue/Panel/Heart/Count").Get<platform::Text>()->text, "10");
    EXPECT_LT(At("Canvas/Game/Continue/Panel/Heart/Fill").localScale.y, 1.0f);

    Press("Canvas/Game/Continue/Panel/No Thanks");
    Run(1.5f);
    EXPECT_EQ(Game::CurrentState(), State::Ending);
    EXPECT_FALSE(At("Canvas/Game").ActiveInHierarchy());
    EXPECT_TRUE(At("Canvas/End").ActiveInHierarchy());
    ExpectNoErrors();
}

TEST_F(RunScreenTest, AWatchedVideoReloadsIntoTheSameRunWithItsScore) {
    LoadToTheMenu();
    StartRun();
    Score::Increase();
    Score::Increase();
    Score::Increase();
    // Waves passed while the run started count too: the continued run keeps whatever the score was.
    const int kept = Score::GetScore();
    EXPECT_GE(kept, 3);
    PlayerController::Crash();
    Run(0.5f);
    Press("Canvas/Game/Continue/Panel/Continue");
    Run(0.5f);
    EXPECT_EQ(Game::CurrentState(), State::WaitingForVideo);
    EXPECT_FALSE(At("Canvas/Game/Continue/Panel/Continue").Get<platform::Button>()->interactable);
    EXPECT_TRUE(At("Canvas/Game/Continue/Panel/No Thanks").Get<platform::Button>()->interactable);
    OrvexAds::adIsFinished = true; // the video was watched to its end
    Run(2.5f);                     // the poll sees it, the transition reloads the scene
    EXPECT_EQ(loads, 2);
    AlwaysOfferTheContinue();
    Run(1.0f); // straight into the run, without the main menu
    EXPECT_TRUE(At("Canvas/Game").ActiveInHierarchy());
    EXPECT_GE(Score::GetScore(), kept); // kept, not started again (and maybe a wave more since)
    EXPECT_EQ(At("Canvas/Game/Score").Get<platform::Text>()->text, std::to_string(Score::GetScore()));
    EXPECT_FALSE(Game::continueGame);

    PlayerController::Crash(); // the continue is used up
    Run(0.5f);
    EXPECT_FALSE(Open("Canvas/Game/Continue"));
    EXPECT_EQ(Game::CurrentState(), State::Ending);
    ExpectNoErrors();
}

TEST_F(RunScreenTest, TheDeadMenuRestartsIntoARunOrLeadsBackToTheMenu) {
    struct Case {
        const char* control;
        bool intoARun;
    };
    for (const Case& c : {Case{"Canvas/Dead Menu/Restart", true}, Case{"Canvas/Dead Menu/Menu", false}}) {
        SCOPED_TRACE(c.control);
        loads = 0;
        LoadToTheMenu();
        StartRun();
        PlayerController::Crash();
        Press("Canvas/Game/Continue/Panel/No Thanks");
        Run(1.5f);
        platform::TypeRegistry::Invoke(At("Canvas/Dead Menu"), "OpenMenu"); // the end screen opens it
        Run(0.5f);
        EXPECT_TRUE(Open("Canvas/Dead Menu"));
        Press(c.control);
        Run(1.5f);
        EXPECT_EQ(loads, 2);
        EXPECT_EQ(StartMenu::restarted, c.intoARun);
        Run(1.5f);
        EXPECT_EQ(At("Canvas/Game").ActiveInHierarchy(), c.intoARun);
        StartMenu::restarted = false;
    }
    ExpectNoErrors();
}

} // namespace
} // namespace velmora::test
