#include "menus/MainMenu.h"
#include "menus/MenuState.h"
#include "menus/NoInternetConnection.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "menus/Tutorial.h"
#include "tests/menus/MenusScene.h"

#include "audio/GameMusic.h"
#include "progression/DailyGift.h"
#include "progression/Wallet.h"
#include "run/Game.h"
#include "run/PlayerController.h"

#include "platform/animation/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/InputField.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using menustest::MenusScene;

// Where the game scene leads at its load, for each kind of launch, and what the launch writes.
TEST(ScreenFlow, EveryKindOfLaunchReachesItsScreen) {
    enum class Screen { NameEntry, MainMenu, Run };
    struct Case {
        const char* name;
        bool named;
        bool restarted;
        bool continued;
        Screen reached;
    };
    const Case cases[] = {
        {"first launch", false, false, false, Screen::NameEntry},
        {"normal load", true, false, false, Screen::MainMenu},
        {"after a restart", true, true, false, Screen::Run},
        {"after a continue", true, true, true, Screen::Run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenusScene s;
        if (c.named) {
            s.prefs.SetString("Username", "Ada");
            // Today's gift was taken already: nothing holds the way to the menu.
            s.prefs.SetString("DailyGiftPreviousTime",
                              DailyGift::StoredTimeText(s.engine.services.clock->Now()));
        }
        s.prefs.SetInt("Wallet", 40);
        StartMenu::restarted = c.restarted;
        Game::continueGame = c.continued;
        MainMenu::startCoins = -1;
        s.Load();
        s.Run(1.0f);
        EXPECT_EQ(s.Open("Canvas/Start Menu"), c.reached == Screen::NameEntry);
        EXPECT_EQ(s.At("Canvas/Game").ActiveInHierarchy(), c.reached == Screen::Run);
        EXPECT_EQ(s.At("Canvas/Main Menu").ActiveInHierarchy(), c.reached != Screen::Run);
        // The menu is raised into view only on the way to it.
        EXPECT_EQ(s.At("Canvas/Main Menu").localPosition.y == 0.0f, c.reached == Screen::MainMenu);
        // Only a first launch marks the player unregistered; the volume defaults come with any fresh store.
        EXPECT_EQ(s.prefs.HasKey("PlayerID"), c.reached == Screen::NameEntry);
        if (c.reached == Screen::NameEntry) {
            EXPECT_EQ(s.prefs.GetInt("PlayerID"), -1);
        }
        EXPECT_EQ(s.prefs.GetInt("NewSettings"), 1);
        EXPECT_FLOAT_EQ(s.prefs.GetFloat("MusicVolume"), 1.0f);
        EXPECT_FLOAT_EQ(s.prefs.GetFloat("SoundVolume"), 1.0f);
        // A restarted run counts its coins from the balance at that load; a continued one keeps its start;
        // any other load starts from 0 at the main menu.
        EXPECT_EQ(MainMenu::startCoins, !c.restarted ? 0 : !c.continued ? 40 : -1);
        EXPECT_EQ(s.ErrorLines(), "");
    }
}

TEST(ScreenFlow, TheSceneOpensFrozenOnTheFirstFrameOfToStart) {
    MenusScene s;
    s.Load(); // first launch: nothing plays a transition
    s.Run(2.0f);
    EXPECT_FLOAT_EQ(s.At("Canvas/Main Menu").localPosition.y, -290.0f);
    EXPECT_FLOAT_EQ(s.At("Canvas/Logo").localPosition.y, 24.0f);
    EXPECT_FLOAT_EQ(s.At("Canvas/Logo").Get<platform::OpacityGroup>()->alpha, 1.0f);
    EXPECT_FALSE(s.At("Canvas/Transition/Blocker").ActiveSelf());
    auto* anim = s.At("Canvas").Get<platform::Animation>();
    EXPECT_FALSE(anim->IsPlaying());
}

// The name is stored exactly as typed, whatever it holds, and confirming it loads the tutorial.
TEST(ScreenFlow, TheNameIsStoredAsTypedAndLeadsToTheTutorial) {
    const std::string names[] = {
        "Ada", "", "  two  spaces ", "Łukasz 名前 Ωμέγα", std::string("tab\tbell\a", 9), "<b>bold</b>"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        MenusScene s;
        s.Load();
        ASSERT_TRUE(s.Press("Canvas/Start Menu/Panel/Name"));
        s.At("Canvas/Start Menu/Panel/Name").Get<platform::InputField>()->SetText(name);
        ASSERT_TRUE(s.Press("Canvas/Start Menu/Panel/Start"));
        s.Tick();
        EXPECT_EQ(s.engine.ActiveSceneName(), "Tutorial");
        EXPECT_EQ(s.prefs.GetString("Username"), name);
        EXPECT_EQ(s.log.lines.back().message.rfind("<b>(Start)</b> Player Username was set: " + name, 0), 0u);
    }
}

TEST(ScreenFlow, TypedTextOfAnyKindKeepsTheFieldWithinItsLimit) {
    MenusScene s;
    s.Load();
    ASSERT_TRUE(s.Press("Canvas/Start Menu/Panel/Name"));
    auto* field = s.At("Canvas/Start Menu/Panel/Name").Get<platform::InputField>();
    field->Type("Zoë\x01\x1b[31m 東京 ドライバー 1234567890");
    EXPECT_LE(field->text.size(), 16u * 4u); // sixteen characters at most, however many bytes each
    s.Tick(3);
    EXPECT_EQ(s.ErrorLines(), "");
}

// The steps of each transition, in order, and the one-at-a-time rule.
TEST(ScreenFlow, TransitionsRunTheirStepsAndIgnoreRequestsWhileStepsArePending) {
    MenusScene s;
    s.prefs.SetString("Username", "Ada");
    s.Load();
    s.Run(1.0f);
    ScreenChanger* changer = ScreenChanger::instance;
    ASSERT_NE(changer, nullptr);

    changer->ToGameAnim();
    EXPECT_TRUE(changer->Busy());
    changer->ToEndAnim(); // ignored: "ToGame" has not swapped the screens yet
    s.Run(0.6f);
    EXPECT_FALSE(changer->Busy());
    EXPECT_FALSE(s.At("Canvas/Main Menu").ActiveInHierarchy());
    EXPECT_TRUE(s.At("Canvas/Game").ActiveInHierarchy());
    EXPECT_FALSE(s.At("Canvas/End").ActiveInHierarchy());
    EXPECT_FALSE(s.At("Canvas/Transition/Blocker").ActiveSelf());

    changer->ToEndAnim();
    s.Run(0.6f);
    EXPECT_FALSE(s.At("Canvas/Game").ActiveInHierarchy());
    EXPECT_TRUE(s.At("Canvas/End").ActiveInHierarchy());

    // The restart plays "ToMenu", whose step reloads the scene; the reloaded scene goes into the run.
    StartMenu::restarted = true;
    ScreenChanger::ToRestartAnim();
    EXPECT_TRUE(s.At("Canvas/Transition/Blocker").ActiveSelf() || changer->Busy());
    s.Run(0.6f);
    EXPECT_NE(ScreenChanger::instance, changer);
    s.Run(0.6f);
    EXPECT_TRUE(s.At("Canvas/Game").ActiveInHierarchy());
    EXPECT_EQ(s.ErrorLines(), "");
}

TEST(ScreenFlow, TheTutorialAndExitTransitionsLeaveTheScene) {
    {
        MenusScene s;
        s.prefs.SetString("Username", "Ada");
        s.Load();
        s.Run(1.0f);
        ASSERT_TRUE(s.Press("Canvas/Main Menu/Tutorial"));
        s.Run(0.5f);
        EXPECT_EQ(s.engine.ActiveSceneName(), "Tutorial");
    }
    {
        MenusScene s;
        s.prefs.SetString("Username", "Ada");
        s.Load();
        s.Run(1.0f);
        ScreenChanger::instance->ToExitAnim();
        s.Run(0.3f);
        EXPECT_FALSE(s.engine.QuitRequested()); // the curtain first covers the screen
        s.Run(0.3f);
        EXPECT_TRUE(s.engine.QuitRequested());
    }
}

TEST(ScreenFlow, ClosingOnePanelKeepsTheFlagWhileAnotherIsOpen) {
    MenusScene s;
    s.prefs.SetString("Username", "Ada");
    s.prefs.SetString("DailyGiftPreviousTime", DailyGift::StoredTimeText(s.engine.services.clock->Now()));
    s.Load();
    s.Run(1.0f);
    auto* settings = s.At("Canvas/Settings").Get<MenuState>();
    auto* offline = s.At("Canvas/No Internet Connection").Get<MenuState>();
    settings->OpenMenu();
    NoInternetConnection::ShowPanel();
    EXPECT_TRUE(MainMenu::openMenu);
    s.Run(0.3f);
    EXPECT_TRUE(s.Open("Canvas/Settings"));
    EXPECT_TRUE(s.Open("Canvas/No Internet Connection"));
    offline->CloseMenu();
    EXPECT_TRUE(MainMenu::openMenu); // the settings are still open
    s.Run(0.3f);
    EXPECT_FALSE(s.Open("Canvas/No Internet Connection"));
    EXPECT_EQ(s.At("Canvas/No Internet Connection").localScale.x, 0.0f); // closed panels take no touches
    EXPECT_TRUE(s.Open("Canvas/Settings"));
    offline->CloseMenu(); // a second close of the same panel counts once
    EXPECT_TRUE(MainMenu::openMenu);
    settings->CloseMenu();
    EXPECT_FALSE(MainMenu::openMenu);
}

// The back key on the main menu opens the way out only when no panel is open, however the panels were
// stacked and in whatever order they closed.
TEST(ScreenFlow, TheBackKeyOpensTheExitDialogOnlyWhenNoPanelIsOpen) {
    struct Case {
        const char* name;
        std::vector<std::string> presses;
        bool exitOpens;
    };
    const Case cases[] = {
        {"no panel", {}, true},
        {"the timed gift", {"Canvas/Main Menu/Gifts"}, false},
        {"its reward collected, the gift still open",
         {"Canvas/Main Menu/Gifts", "Canvas/Gift/Panel/Collect", "Canvas/Reward/Window/Collect"},
         false},
        {"its reward collected and the gift closed",
         {"Canvas/Main Menu/Gifts", "Canvas/Gift/Panel/Collect", "Canvas/Reward/Window/Collect",
          "Canvas/Gift/Panel/Close"},
         true},
        {"the reset confirmation cancelled, the settings still open",
         {"Canvas/Main Menu/Settings", "Canvas/Settings/Panel/Reset",
          "Canvas/Settings/Reset Confirm/Panel/Cancel"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenusScene s;
        s.prefs.SetString("Username", "Ada");
        s.prefs.SetString("DailyGiftPreviousTime", DailyGift::StoredTimeText(s.engine.services.clock->Now()));
        s.Load();
        s.Run(1.0f);
        for (const std::string& path : c.presses) {
            ASSERT_TRUE(s.Press(path));
            s.Run(0.5f);
        }
        s.engine.input.backKeyDown = true;
        s.Tick();
        s.engine.input.backKeyDown = false; // down for one tick, as the backends clear it
        s.Run(0.5f);
        EXPECT_EQ(s.Open("Canvas/Exit/Rate") || s.Open("Canvas/Exit/Quit"), c.exitOpens);
    }
}

TEST(ScreenFlow, TheTutorialsTwoStepsEndInTheGameScene) {
    MenusScene s;
    s.prefs.SetString("Username", "Ada");
    s.Load("Tutorial");
    s.Run(1.0f);
    auto* tutorial = s.At("Canvas/Tutorial").Get<Tutorial>();
    auto* circle = s.At("Canvas/Tutorial/Circle").Get<platform::Animation>();
    EXPECT_EQ(tutorial->Step(), 0);
    EXPECT_TRUE(s.At("Canvas/Tutorial/Hint/Lanes").ActiveInHierarchy());

    ASSERT_TRUE(s.Press("Canvas/Tutorial/Got It"));
    EXPECT_TRUE(circle->IsPlaying("CircleShrink")); // Next alone only shrinks the circle
    EXPECT_EQ(tutorial->Step(), 0);
    s.Run(0.7f); // the end of the shrink calls Change, which grows the circle again
    EXPECT_EQ(tutorial->Step(), 1);
    EXPECT_TRUE(circle->IsPlaying("Jumping"));
    EXPECT_FLOAT_EQ(s.At("Canvas/Tutorial/Circle").localScale.x, 1.0f); // grown again
    EXPECT_TRUE(s.At("Canvas/Tutorial/Hint/Jump").ActiveInHierarchy());
    EXPECT_FALSE(s.At("Canvas/Tutorial/Hint/Lanes").ActiveInHierarchy());
    EXPECT_EQ(s.engine.ActiveSceneName(), "Tutorial");

    ASSERT_TRUE(s.Press("Canvas/Tutorial/Got It"));
    s.Run(0.5f);
    EXPECT_EQ(s.engine.ActiveSceneName(), "Velmora");
    EXPECT_EQ(s.ErrorLines(), "");
}

TEST(ScreenFlow, TheTutorialRoadHandsTheVehicleToThePlayer) {
    MenusScene s;
    s.Load("Tutorial");
    s.Run(3.5f);
    ASSERT_NE(PlayerController::playerController, nullptr);
    EXPECT_TRUE(PlayerController::playerController->ControlsEnabled());
    EXPECT_GT(PlayerController::staticSpeed, 0.0f);
}

// On a fresh store the settings screen writes full volume before the music player's first request.
TEST(ScreenFlow, ANewPlayerHearsTheMusicAtFullVolume) {
    MenusScene s;
    s.Load();
    s.Run(3.0f);
    ASSERT_NE(GameMusic::source, nullptr);
    EXPECT_FLOAT_EQ(GameMusic::source->Volume(), 1.0f);
}

} // namespace
} // namespace velmora
