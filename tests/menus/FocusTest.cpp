// The shipped screens worked by keys: where the focus starts, the order Tab walks, what Enter does.
#include "tests/menus/MenusFixture.h"

#include "progression/DailyGift.h"

#include "platform/ui/Control.h"
#include "platform/ui/FocusSystem.h"
#include "platform/ui/Slider.h"

#include <vector>

namespace velmora::test {
namespace {

using platform::MenuKey;

class Focus : public MenusFixture {
  protected:
    // A named player whose gift was taken today, on the main menu with the focus system attached.
    void ToMainMenu() {
        Relaunch();
        focus = {};
        prefs.SetString("Username", "Ada");
        prefs.SetString("DailyGiftPreviousTime", DailyGift::StoredTimeText(engine->services.clock->Now()));
        engine->inputHandlers.push_back([this] { focus.Process(*engine); });
        LoadScene();
        Run(3.0f);
    }
    void Key(MenuKey key) {
        engine->input.menuKeys.push_back(key);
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
        const char* closes; // shut after Enter on the first control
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
         {settings + "Close", settings + "Music", settings + "Sound", settings + "Vibration",
          settings + "Language", settings + "Reset"},
         "Canvas/Settings",
         "Canvas/Main Menu"},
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
        EXPECT_FALSE(Showing(c.closes)) << c.closes;
        EXPECT_TRUE(Showing(c.shows)) << c.shows;
    }
}

TEST_F(Focus, ArrowsStepASliderAndTheRunLeavesThemToDriving) {
    ToMainMenu();
    ASSERT_TRUE(Press("Canvas/Main Menu/Settings"));
    Run(1.0f);
    Key(MenuKey::Down); // shows the focus on Close
    Key(MenuKey::Next);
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
