// The shipped screens worked by keys: where the focus starts, the order Tab walks, what Enter does.
#include "tests/menus/MenusFixture.h"

#include "config/Initialization.h"
#include "progression/DailyGift.h"
#include "run/PlayerController.h"

#include "platform/ui/Control.h"
#include "platform/ui/FocusSystem.h"
#include "platform/ui/Slider.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmora::test {
namespace {

using platform::MenuKey;

class Focus : public MenusFixture {
  protected:
    // A named player whose gift was taken today, the scene just loaded with the focus system attached.
    void LoadForNamedPlayer() {
        Relaunch();
        focus = {};
        prefs.SetString("Username", "Ada");
        prefs.SetString("DailyGiftPreviousTime", DailyGift::StoredTimeText(engine->services.clock->Now()));
        engine->inputHandlers.push_back([this] { focus.Process(*engine); });
        LoadScene();
    }

    // That player on the main menu, its entrance over.
    void ToMainMenu() {
        LoadForNamedPlayer();
        Run(3.0f);
    }
    void Key(MenuKey key) { Keys({key}); }
    // Keys that go down within one tick.
    void Keys(const std::vector<MenuKey>& keys) {
        engine->input.menuKeys = keys;
        Tick();
        engine->input.EndTick();
    }
    std::string Focused() {
        platform::Control* c = focus.Focused();
        return c == nullptr ? "" : PathOf(c->GetNode());
    }
    static std::string PathOf(const platform::Node& node) {
        std::string path = node.name;
        for (const platform::Node* p = node.Parent(); p != nullptr && p->Parent() != nullptr;
             p = p->Parent()) {
            path = p->name + "/" + path;
        }
        return path;
    }
    bool Showing(const std::string& path) {
        platform::Node& node = At(path);
        return node.ActiveInHierarchy() && node.localScale.x > 0.5f;
    }
    // The targets from the focused one on, as Tab walks them once round.
    std::vector<std::string> TabOrder() {
        std::vector<std::string> order;
        std::string first = Focused();
        do {
            order.push_back(Focused());
            Key(MenuKey::Next);
        } while (Focused() != first && order.size() < 40);
        return order;
    }

    platform::FocusSystem focus;
};

TEST_F(Focus, EachScreenOrdersItsControlsAndEnterPressesTheFocusedOne) {
    struct Case {
        const char* screen;
        std::string open; // pressed on the main menu to reach the screen; empty: the main menu itself
        std::vector<std::string> order;
        const char* closes; // shut after Enter on the first control; null: nothing closes
        const char* shows;  // open after it
    };
    const std::string menu = "Canvas/Main Menu/";
    const std::string settings = "Canvas/Settings/Panel/";
    const std::string achievements = "Canvas/Achievements/Window/";
    const std::string challenges = "Canvas/Challenges/Window/";
    const Case cases[] = {
        // Play comes first by its order; the rest read from the top, each row from the left.
        {"main menu",
         "",
         {menu + "Play", menu + "Achievements", menu + "Challenges", menu + "Leaderboards", menu + "Previous",
          menu + "Next", menu + "Social", menu + "Gifts", menu + "Tutorial", menu + "Settings"},
         "Canvas/Main Menu",
         "Canvas/Game"},
        // A panel keeps the focus inside it: the main menu's controls behind are no targets.
        {"settings",
         menu + "Settings",
         {settings + "Music", settings + "Close", settings + "Sound", settings + "Vibration",
          settings + "Language", settings + "Reset"},
         nullptr, // Enter on a slider leaves it where it is
         "Canvas/Settings"},
        {"achievements",
         menu + "Achievements",
         {achievements + "Close", achievements + "List/First Ride!", achievements + "List/More and More!",
          achievements + "List/Around The World!", achievements + "List/My First Boost!",
          achievements + "List/Gotta Go Fast!", achievements + "List/Faster Than Light!",
          achievements + "Next Page", achievements + "List/Watch Out!",
          achievements + "List/Driving Like A Maniac!", achievements + "List/Terminator!"},
         "Canvas/Achievements",
         "Canvas/Main Menu"},
        {"challenges",
         menu + "Challenges",
         {challenges + "Close", challenges + "List/Great Driver!", challenges + "List/No Need To Rush!",
          challenges + "Next Page", challenges + "List/Stick To The Rules!", challenges + "List/My Money!"},
         "Canvas/Challenges",
         "Canvas/Main Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ToMainMenu();
        if (!c.open.empty()) {
            ASSERT_TRUE(Press(c.open));
            Run(1.0f);
        }
        Key(MenuKey::Down); // the first key shows the focus and moves nothing
        ASSERT_TRUE(focus.Shown());
        std::vector<std::string> order = TabOrder();
        EXPECT_EQ(order, c.order);
        Key(MenuKey::Press);
        Run(1.5f);
        if (c.closes != nullptr) {
            EXPECT_FALSE(Showing(c.closes)) << c.closes;
        }
        EXPECT_TRUE(Showing(c.shows)) << c.shows;
    }
}

// Where the focus starts on each screen and panel: on the control a player most likely presses there, the
// main action, or the safe way out of a dialog that destroys or leaves.
TEST_F(Focus, EachScreenStartsOnItsMainActionOrItsSafeOne) {
    struct Case {
        const char* screen;
        std::function<void()> reach; // from the main menu
        const char* first;
    };
    auto press = [this](const std::string& path) {
        return [this, path] {
            ASSERT_TRUE(Press(path));
            Run(1.0f);
        };
    };
    auto back = [this] {
        engine->input.backKeyDown = true;
        Tick();
        engine->input.EndTick();
        Run(1.0f);
    };
    auto crash = [this] {
        ASSERT_TRUE(Press("Canvas/Main Menu/Play"));
        Run(2.0f);
        PlayerController::Crash();
        Run(1.0f);
    };
    const Case cases[] = {
        {"main menu", [] {}, "Canvas/Main Menu/Play"},
        {"settings", press("Canvas/Main Menu/Settings"), "Canvas/Settings/Panel/Music"},
        {"reset confirmation",
         [&] {
             press("Canvas/Main Menu/Settings")();
             press("Canvas/Settings/Panel/Reset")();
         },
         "Canvas/Settings/Reset Confirm/Panel/Cancel"},
        {"achievements", press("Canvas/Main Menu/Achievements"), "Canvas/Achievements/Window/Close"},
        {"challenge detail",
         [&] {
             press("Canvas/Main Menu/Challenges")();
             press("Canvas/Challenges/Window/List/Great Driver!")();
         },
         "Canvas/Challenges/Detail/Window/Start"},
        {"social links", press("Canvas/Main Menu/Social"), "Canvas/Social/Panel/Close"},
        {"no connection", press("Canvas/Main Menu/Leaderboards"), "Canvas/No Internet Connection/Panel/OK"},
        {"rate dialog", back, "Canvas/Exit/Rate/Panel/Rate"},
        {"exit dialog",
         [&] {
             back();
             press("Canvas/Exit/Rate/Panel/Not Now")();
         },
         "Canvas/Exit/Quit/Panel/Stay"},
        {"pause menu",
         [&] {
             press("Canvas/Main Menu/Play")();
             back();
         },
         "Canvas/Game/Pause/Pause Menu/Panel/Resume"},
        {"continue offer", crash, "Canvas/Game/Continue/Panel/Continue"},
        {"end of the run",
         [&] {
             crash();
             press("Canvas/Game/Continue/Panel/No Thanks")();
             Run(3.0f);
         },
         "Canvas/Dead Menu/Restart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ToMainMenu();
        auto data = std::make_shared<Data>(*Initialization::data);
        data->settings.continueChance = 1; // every crash offers the continue
        Initialization::data = data;
        c.reach();
        Key(MenuKey::Down); // shows the focus where it starts
        EXPECT_EQ(Focused(), c.first);
    }
}

// Keys that come while a screen is still coming in act once it holds still: on the controls the player
// sees, not on whichever control happened to appear first, and none is dropped.
TEST_F(Focus, KeysDuringAnEntranceWaitForTheScreenToSettle) {
    struct Case {
        const char* name;
        std::vector<std::vector<MenuKey>> ticks; // keys of consecutive ticks, from the moment shown
        const char* focused;                     // after the screen settled; empty: none
        const char* shows;
    };
    const Case cases[] = {
        // The main menu's buttons pop up one by one; Play, the screen's first control, is the last.
        {"a press while the main menu comes in", {{MenuKey::Press}}, "", "Canvas/Game"},
        // A key right behind the press that opens the settings acts on the settings.
        {"a key in the press's own tick",
         {{MenuKey::Press, MenuKey::Next}},
         "Canvas/Settings/Panel/Close",
         "Canvas/Settings"},
        {"keys while the settings grow",
         {{MenuKey::Press}, {MenuKey::Next}, {MenuKey::Next}},
         "Canvas/Settings/Panel/Sound",
         "Canvas/Settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadForNamedPlayer();
        if (std::string(c.shows) == "Canvas/Game") {
            // Keys from the first tick the menu has a control to focus.
            for (int i = 0; i < 600 && !platform::FocusSystem::MenuOpen(*engine); ++i) {
                Tick();
            }
            ASSERT_TRUE(platform::FocusSystem::MenuOpen(*engine));
            Key(MenuKey::Down); // shows the focus
        } else {
            Run(3.0f);
            Key(MenuKey::Down);
            while (Focused() != "Canvas/Main Menu/Settings") {
                ASSERT_LT(engine->Time(), 60.0) << Focused();
                Key(MenuKey::Next);
            }
        }
        for (const auto& keys : c.ticks) {
            Keys(keys);
        }
        Run(1.0f);
        if (*c.focused != '\0') {
            EXPECT_EQ(Focused(), c.focused);
        }
        EXPECT_TRUE(Showing(c.shows)) << c.shows;
        EXPECT_FALSE(Showing("Canvas/Achievements"));
    }
}

TEST_F(Focus, ArrowsStepASliderAndTheRunLeavesThemToDriving) {
    ToMainMenu();
    ASSERT_TRUE(Press("Canvas/Main Menu/Settings"));
    Run(1.0f);
    Key(MenuKey::Down); // shows the focus on the music slider
    ASSERT_EQ(Focused(), "Canvas/Settings/Panel/Music");
    auto* music = At("Canvas/Settings/Panel/Music").Get<platform::Slider>();
    Key(MenuKey::Left);
    Key(MenuKey::Left);
    EXPECT_FLOAT_EQ(music->Value(), 0.8f);
    Key(MenuKey::Press); // Enter leaves a slider where it is
    EXPECT_FLOAT_EQ(music->Value(), 0.8f);
    engine->input.pointerMoved = true; // the mouse moved: the glow goes, the focus stays put
    Tick();
    engine->input.EndTick();
    EXPECT_FALSE(focus.Shown());
    EXPECT_FALSE(engine->Overlay().Find("Focus Glow")->ActiveSelf());

    ToMainMenu();
    ASSERT_TRUE(Press("Canvas/Main Menu/Play"));
    Run(1.5f);
    ASSERT_TRUE(At("Canvas/Game").ActiveInHierarchy());
    EXPECT_FALSE(platform::FocusSystem::MenuOpen(*engine)); // the pause button is no target
}

} // namespace
} // namespace velmora::test
