#include "menus/MainMenu.h"
#include "menus/MenuState.h"
#include "menus/NoInternetConnection.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "menus/Tutorial.h"
#include "tests/menus/MenusFixture.h"

#include "audio/GameMusic.h"
#include "progression/DailyGift.h"
#include "progression/Wallet.h"
#include "run/Game.h"
#include "run/PlayerController.h"

#include "platform/animation/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using ScreenFlow = MenusFixture;

// Where the game scene leads at its load, for each kind of launch, and what the launch writes.
TEST_F(ScreenFlow, EveryKindOfLaunchReachesItsScreen) {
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
        Relaunch();
        if (c.named) {
            prefs.SetString("Username", "Ada");
            // Today's gift was taken already: nothing holds the way to the menu.
            prefs.SetString("DailyGiftPreviousTime",
                            DailyGift::StoredTimeText(engine->services.clock->Now()));
        }
        prefs.SetInt("Wallet", 40);
        StartMenu::restarted = c.restarted;
        Game::continueGame = c.continued;
        MainMenu::startCoins = -1;
        LoadScene();
        Run(1.0f);
        EXPECT_EQ(Open("Canvas/Start Menu"), c.reached == Screen::NameEntry);
        EXPECT_EQ(At("Canvas/Game").ActiveInHierarchy(), c.reached == Screen::Run);
        EXPECT_EQ(At("Canvas/Main Menu").ActiveInHierarchy(), c.reached != Screen::Run);
        // The menu is raised into view only on the way to it.
        EXPECT_EQ(At("Canvas/Main Menu").localPosition.y == 0.0f, c.reached == Screen::MainMenu);
        // Only a first launch marks the player unregistered; the volume defaults come with any fresh store.
        EXPECT_EQ(prefs.HasKey("PlayerID"), c.reached == Screen::NameEntry);
        if (c.reached == Screen::NameEntry) {
            EXPECT_EQ(prefs.GetInt("PlayerID"), -1);
        }
        EXPECT_EQ(prefs.GetInt("NewSettings"), 1);
        EXPECT_FLOAT_EQ(prefs.GetFloat("MusicVolume"), 1.0f);
        EXPECT_FLOAT_EQ(prefs.GetFloat("SoundVolume"), 1.0f);
        // A restarted run counts its coins from the balance at that load; a continued one keeps its start;
        // any other load starts from 0 at the main menu.
        EXPECT_EQ(MainMenu::startCoins, !c.restarted ? 0 : !c.continued ? 40 : -1);
        EXPECT_EQ(ErrorLines(), "");
    }
}

// The tutorial's hints name the controls the player has: the mouse and keys, or a finger on a phone.
TEST_F(ScreenFlow, TheTutorialHintsSpeakOfTheFingerOnlyOnATouchScreen) {
    struct Case {
        bool touch;
        const char* lanes;
        const char* jump;
    };
    const Case cases[] = {
        {false, "Mouse: drag up or down   ·   Keys: ↑ and ↓", "Mouse: drag to the right   ·   Key: →"},
        {true, "Finger: swipe up or down, anywhere on the screen",
         "Finger: swipe to the right, anywhere on the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touch ? "touch" : "mouse");
        Relaunch();
        engine->services.touchScreen = c.touch;
        LoadScene("Tutorial");
        Tick();
        At("Canvas/Tutorial/Hint/Jump").SetActive(true); // the second step's hint, shown later
        for (const char* part : {"Text", "Shadow"}) {
            const std::string body = std::string("/Body/") + part;
            EXPECT_EQ(At("Canvas/Tutorial/Hint/Lanes" + body).Get<platform::Text>()->text, c.lanes);
            EXPECT_EQ(At("Canvas/Tutorial/Hint/Jump" + body).Get<platform::Text>()->text, c.jump);
        }
    }
}

TEST_F(ScreenFlow, TheSceneOpensFrozenOnTheFirstFrameOfToStart) {
    LoadScene(); // first launch: nothing plays a transition
    Run(2.0f);
    EXPECT_FLOAT_EQ(At("Canvas/Main Menu").localPosition.y, -290.0f);
    EXPECT_FLOAT_EQ(At("Canvas/Logo").localPosition.y, 24.0f);
    EXPECT_FLOAT_EQ(At("Canvas/Logo").Get<platform::OpacityGroup>()->alpha, 1.0f);
    EXPECT_FALSE(At("Canvas/Transition/Blocker").ActiveSelf());
    auto* anim = At("Canvas").Get<platform::Animation>();
    EXPECT_FALSE(anim->IsPlaying());
}

// A name that shows a character is stored exactly as typed, whatever else it holds, and confirming it
// (the start control or Enter) loads the tutorial; one that shows nothing greys the start control, and
// Enter says why and stays.
TEST_F(ScreenFlow, TheNameIsStoredAsTypedAndLeadsToTheTutorial) {
    struct Case {
        std::string name;
        bool shows;
    };
    const Case cases[] = {{"Ada", true},
                          {"  two  spaces ", true},
                          {"Łukasz 名前 Ωμέγα", true},
                          {std::string("tab\tbell\a", 9), true},
                          {"<b>bold</b>", true},
                          {"🚗", true},
                          {"", false},
                          {"   ", false},
                          {"\t\u3000\u00a0", false},
                          {"\u200b\u200d\u2066\ufeff", false},
                          {"\xff\xfe", false}};
    for (const Case& c : cases) {
        for (bool enter : {false, true}) {
            SCOPED_TRACE(c.name + (enter ? " (Enter)" : " (START)"));
            Relaunch();
            LoadScene();
            ASSERT_TRUE(Press("Canvas/Start Menu/Panel/Name"));
            auto* field = At("Canvas/Start Menu/Panel/Name").Get<platform::InputField>();
            field->SetText(c.name);
            Tick();
            if (enter) {
                field->Type("\n");
            } else {
                std::string why; // a greyed control takes no press
                EXPECT_EQ(platform::PressControl(*engine, "Canvas/Start Menu/Panel/Start", why), c.shows)
                    << why;
                Tick();
                platform::ReleaseControl(*engine, "Canvas/Start Menu/Panel/Start", why);
            }
            Tick();
            EXPECT_EQ(engine->ActiveSceneName(), c.shows ? "Tutorial" : "Velmora");
            if (!c.shows) {
                EXPECT_FALSE(prefs.HasKey("Username"));
                if (enter) {
                    EXPECT_EQ(At("Canvas/Start Menu/Panel/Hint").Get<platform::Text>()->text,
                              "Type a name first");
                    EXPECT_TRUE(field->IsFocused()); // typing goes on
                }
                continue;
            }
            EXPECT_EQ(prefs.GetString("Username"), c.name);
            EXPECT_EQ(log.lines.back().message.rfind("<b>(Start)</b> Player Username was set: " + c.name, 0),
                      0u);
        }
    }
}

TEST_F(ScreenFlow, TypedTextOfAnyKindKeepsTheFieldWithinItsLimit) {
    LoadScene();
    ASSERT_TRUE(Press("Canvas/Start Menu/Panel/Name"));
    auto* field = At("Canvas/Start Menu/Panel/Name").Get<platform::InputField>();
    field->Type("Zoë\x01\x1b[31m 東京 ドライバー 1234567890");
    EXPECT_LE(field->text.size(), 16u * 4u); // sixteen characters at most, however many bytes each
    Tick(3);
    EXPECT_EQ(ErrorLines(), "");
}

// The steps of each transition, in order, and the one-at-a-time rule.
TEST_F(ScreenFlow, TransitionsRunTheirStepsAndIgnoreRequestsWhileStepsArePending) {
    prefs.SetString("Username", "Ada");
    LoadScene();
    Run(1.0f);
    ScreenChanger* changer = ScreenChanger::instance;
    ASSERT_NE(changer, nullptr);

    changer->ToGameAnim();
    EXPECT_TRUE(changer->Busy());
    changer->ToEndAnim(); // ignored: "ToGame" has not swapped the screens yet
    Run(0.6f);
    EXPECT_FALSE(changer->Busy());
    EXPECT_FALSE(At("Canvas/Main Menu").ActiveInHierarchy());
    EXPECT_TRUE(At("Canvas/Game").ActiveInHierarchy());
    EXPECT_FALSE(At("Canvas/End").ActiveInHierarchy());
    EXPECT_FALSE(At("Canvas/Transition/Blocker").ActiveSelf());

    changer->ToEndAnim();
    Run(0.6f);
    EXPECT_FALSE(At("Canvas/Game").ActiveInHierarchy());
    EXPECT_TRUE(At("Canvas/End").ActiveInHierarchy());

    // The restart plays "ToMenu", whose step reloads the scene; the reloaded scene goes into the run.
    StartMenu::restarted = true;
    ScreenChanger::ToRestartAnim();
    EXPECT_TRUE(At("Canvas/Transition/Blocker").ActiveSelf() || changer->Busy());
    Run(0.6f);
    EXPECT_NE(ScreenChanger::instance, changer);
    Run(0.6f);
    EXPECT_TRUE(At("Canvas/Game").ActiveInHierarchy());
    EXPECT_EQ(ErrorLines(), "");
}

TEST_F(ScreenFlow, TheTutorialAndExitTransitionsLeaveTheScene) {
    {
        prefs.SetString("Username", "Ada");
        LoadScene();
        Run(1.0f);
        ASSERT_TRUE(Press("Canvas/Main Menu/Tutorial"));
        Run(0.5f);
        EXPECT_EQ(engine->ActiveSceneName(), "Tutorial");
    }
    {
        Relaunch();
        prefs.SetString("Username", "Ada");
        LoadScene();
        Run(1.0f);
        ScreenChanger::instance->ToExitAnim();
        Run(0.3f);
        EXPECT_FALSE(engine->QuitRequested()); // the curtain first covers the screen
        Run(0.3f);
        EXPECT_TRUE(engine->QuitRequested());
    }
}

TEST_F(ScreenFlow, ClosingOnePanelKeepsTheFlagWhileAnotherIsOpen) {
    prefs.SetString("Username", "Ada");
    prefs.SetString("DailyGiftPreviousTime", DailyGift::StoredTimeText(engine->services.clock->Now()));
    LoadScene();
    Run(1.0f);
    auto* settings = At("Canvas/Settings").Get<MenuState>();
    auto* offline = At("Canvas/No Internet Connection").Get<MenuState>();
    settings->OpenMenu();
    NoInternetConnection::ShowPanel();
    EXPECT_TRUE(MainMenu::openMenu);
    Run(0.3f);
    EXPECT_TRUE(Open("Canvas/Settings"));
    EXPECT_TRUE(Open("Canvas/No Internet Connection"));
    offline->CloseMenu();
    EXPECT_TRUE(MainMenu::openMenu); // the settings are still open
    Run(0.3f);
    EXPECT_FALSE(Open("Canvas/No Internet Connection"));
    EXPECT_EQ(At("Canvas/No Internet Connection").localScale.x, 0.0f); // closed panels take no touches
    EXPECT_TRUE(Open("Canvas/Settings"));
    offline->CloseMenu(); // a second close of the same panel counts once
    EXPECT_TRUE(MainMenu::openMenu);
    settings->CloseMenu();
    EXPECT_FALSE(MainMenu::openMenu);
}

// The back key on the main menu opens the way out only when no panel is open, however the panels were
// stacked and in whatever order they closed.
TEST_F(ScreenFlow, TheBackKeyOpensTheExitDialogOnlyWhenNoPanelIsOpen) {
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
        Relaunch();
        prefs.SetString("Username", "Ada");
        prefs.SetString("DailyGiftPreviousTime", DailyGift::StoredTimeText(engine->services.clock->Now()));
        LoadScene();
        Run(1.0f);
        for (const std::string& path : c.presses) {
            ASSERT_TRUE(Press(path));
            Run(0.5f);
        }
        engine->input.backKeyDown = true;
        Tick();
        engine->input.backKeyDown = false; // down for one tick, as the backends clear it
        Run(0.5f);
        EXPECT_EQ(Open("Canvas/Exit/Rate") || Open("Canvas/Exit/Quit"), c.exitOpens);
    }
}

TEST_F(ScreenFlow, TheTutorialsTwoStepsEndInTheGameScene) {
    prefs.SetString("Username", "Ada");
    LoadScene("Tutorial");
    Run(1.0f);
    auto* tutorial = At("Canvas/Tutorial").Get<Tutorial>();
    auto* circle = At("Canvas/Tutorial/Circle").Get<platform::Animation>();
    EXPECT_EQ(tutorial->Step(), 0);
    EXPECT_TRUE(At("Canvas/Tutorial/Hint/Lanes").ActiveInHierarchy());

    ASSERT_TRUE(Press("Canvas/Tutorial/Got It"));
    EXPECT_TRUE(circle->IsPlaying("CircleShrink")); // Next alone only shrinks the circle
    EXPECT_EQ(tutorial->Step(), 0);
    Run(0.7f); // the end of the shrink calls Change, which grows the circle again
    EXPECT_EQ(tutorial->Step(), 1);
    EXPECT_TRUE(circle->IsPlaying("Jumping"));
    EXPECT_FLOAT_EQ(At("Canvas/Tutorial/Circle").localScale.x, 1.0f); // grown again
    EXPECT_TRUE(At("Canvas/Tutorial/Hint/Jump").ActiveInHierarchy());
    EXPECT_FALSE(At("Canvas/Tutorial/Hint/Lanes").ActiveInHierarchy());
    EXPECT_EQ(engine->ActiveSceneName(), "Tutorial");

    ASSERT_TRUE(Press("Canvas/Tutorial/Got It"));
    Run(0.5f);
    EXPECT_EQ(engine->ActiveSceneName(), "Velmora");
    EXPECT_EQ(ErrorLines(), "");
}

TEST_F(ScreenFlow, TheTutorialRoadHandsTheVehicleToThePlayer) {
    LoadScene("Tutorial");
    Run(3.5f);
    ASSERT_NE(PlayerController::playerController, nullptr);
    EXPECT_TRUE(PlayerController::playerController->ControlsEnabled());
    EXPECT_GT(PlayerController::staticSpeed, 0.0f);
}

// On a fresh store the settings screen writes full volume before the music player's first request.
TEST_F(ScreenFlow, ANewPlayerHearsTheMusicAtFullVolume) {
    LoadScene();
    Run(3.0f);
    ASSERT_NE(GameMusic::source, nullptr);
    EXPECT_FLOAT_EQ(GameMusic::source->Volume(), 1.0f);
}

// A screen changer missing a part says which and stays off: no transition plays, by control or by call,
// and the screens stay as they are.
TEST_F(ScreenFlow, AChangerMissingAPartLogsItAndPlaysNoTransition) {
    const std::string off = "ScreenChanger on Changer is switched off: ";
    struct Case {
        const char* without;
        std::string error;
    };
    const Case cases[] = {
        {"Animation", off + "no Animation on Changer"},
        {"menu", off + "its field menu names no node"},
        {"game", off + "its field game names no node"},
        {"end", off + "its field end names no node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without);
        log.lines.clear();
        const std::string without = c.without;
        StartScene([&without](platform::Node& root) {
            platform::Node& changerNode = root.CreateChild("Changer");
            if (without != "Animation") {
                changerNode.Add<platform::Animation>().clips = {"Animations/Screens/ToStart",
                                                                "Animations/Screens/ToGame"};
            }
            auto& changer = changerNode.Add<ScreenChanger>();
            changer.menu = without == "menu" ? nullptr : &root.CreateChild("Main Menu");
            changer.game = without == "game" ? nullptr : &root.CreateChild("Game");
            changer.end = without == "end" ? nullptr : &root.CreateChild("End");
        });
        EXPECT_EQ(Count(c.error), 1);
        auto& changer = *At("Changer").Get<ScreenChanger>();
        EXPECT_FALSE(changer.IsEnabled());
        EXPECT_EQ(ScreenChanger::instance, nullptr);
        ScreenChanger::ToStartAnim();
        changer.ToGameAnim();
        Run(3.0f);
        EXPECT_FALSE(changer.Busy());
        if (platform::Node* menu = Find("Main Menu")) {
            EXPECT_TRUE(menu->ActiveSelf());
        }
    }
}

} // namespace
} // namespace velmora::test
