// The window's keys: in a menu they work the focus, in a run the arrows and the pad's south button swipe.
#include "platform/sdl/WindowInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(WindowInput, KeysWorkTheMenuWhenOneIsOpenAndSwipeOtherwise) {
    struct Case {
        WindowKey key;
        std::vector<MenuKey> inMenu;
        bool swipesInRun;
        const char* typed;
    };
    const Case cases[] = {
        {WindowKey::Up, {MenuKey::Up}, true, ""},
        {WindowKey::Left, {MenuKey::Left}, true, ""},
        {WindowKey::Right, {MenuKey::Right}, true, ""},
        {WindowKey::South, {MenuKey::Press}, true, ""}, // the jump in a run
        {WindowKey::Space, {MenuKey::Press}, false, ""},
        {WindowKey::Tab, {MenuKey::Next}, false, ""},
        // Enter also types its newline, which confirms a text field being edited.
        {WindowKey::Enter, {MenuKey::Press}, false, "\n"},
        {WindowKey::Backspace, {}, false, "\b"},
        {WindowKey::Escape, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(WindowInput::KeyName(c.key)));
        for (bool menuOpen : {true, false}) {
            WindowInput window;
            window.KeyDown(c.key);
            Input input;
            window.Fill(input, menuOpen);
            EXPECT_EQ(input.menuKeys, menuOpen ? c.inMenu : std::vector<MenuKey>{});
            bool swiped = !input.touches.empty() && input.touches[0].emulated;
            EXPECT_EQ(swiped, !menuOpen && c.swipesInRun);
            EXPECT_EQ(input.textTyped, c.typed);
            EXPECT_EQ(input.backKeyDown, c.key == WindowKey::Escape);
            EXPECT_EQ(WindowInput::KeyFromName(WindowInput::KeyName(c.key)), c.key);
        }
    }
}

TEST(WindowInput, TheMouseMovingHidesTheFocusForOneTick) {
    WindowInput window;
    window.MouseMove({10.0f, 10.0f});
    Input input;
    window.Fill(input, true);
    EXPECT_TRUE(input.pointerMoved);
    input.EndTick();
    window.Fill(input, true);
    EXPECT_FALSE(input.pointerMoved);
}

} // namespace
} // namespace platform
