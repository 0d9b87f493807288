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
        {WindowKey::Start, {MenuKey::Press}, false, ""}, // the back key in a run: it pauses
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
            EXPECT_EQ(input.backKeyDown,
                      c.key == WindowKey::Escape || (c.key == WindowKey::Start && !menuOpen));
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

namespace platform {
namespace {

// A controller's buttons arrive as the keys they stand for; a press by the pad's south button (or start)
// marks the presses as the pad's until a key or the mouse presses.
TEST(WindowInput, PadButtonsAreTheirKeysAndMarkPressesAsThePads) {
    struct Case {
        PadButton button;
        std::vector<MenuKey> inMenu;
        bool back;
        bool padPresses;
    };
    const Case cases[] = {
        {PadButton::Up, {MenuKey::Up}, false, false},
        {PadButton::Down, {MenuKey::Down}, false, false},
        {PadButton::Left, {MenuKey::Left}, false, false},
        {PadButton::Right, {MenuKey::Right}, false, false},
        {PadButton::South, {MenuKey::Press}, false, true},
        {PadButton::Start, {MenuKey::Press}, false, true},
        {PadButton::East, {}, true, false},
        {PadButton::Back, {}, true, false},
    };
    for (const Case& c : cases) {
        WindowInput window;
        window.PadDown(c.button);
        Input input;
        window.Fill(input, true);
        EXPECT_EQ(input.menuKeys, c.inMenu);
        EXPECT_EQ(input.backKeyDown, c.back);
        EXPECT_EQ(input.padPresses, c.padPresses);
    }
    // In a run start pauses, as the back key does, where south jumps.
    for (PadButton button : {PadButton::Start, PadButton::South}) {
        WindowInput window;
        window.PadDown(button);
        Input input;
        window.Fill(input, false);
        EXPECT_EQ(input.backKeyDown, button == PadButton::Start);
        EXPECT_EQ(input.touches.size(), button == PadButton::South ? 1u : 0u);
    }
    for (const char* name : {"up", "down", "left", "right", "south", "east", "start", "back"}) {
        EXPECT_TRUE(WindowInput::PadButtonFromName(name).has_value()) << name;
    }
    EXPECT_FALSE(WindowInput::PadButtonFromName("a").has_value());

    // The mark lasts until a key or the mouse presses.
    WindowInput window;
    Input input;
    window.PadDown(PadButton::South);
    window.Fill(input, true);
    input.EndTick();
    window.Fill(input, true);
    EXPECT_TRUE(input.padPresses);
    window.KeyDown(WindowKey::Enter);
    window.Fill(input, true);
    EXPECT_FALSE(input.padPresses);
    window.PadDown(PadButton::South);
    window.Fill(input, true);
    window.MouseDown({5.0f, 5.0f});
    window.Fill(input, true);
    EXPECT_FALSE(input.padPresses);
}

// The stick gives one arrow per flick: past most of the way out, then back near the middle.
TEST(WindowInput, AStickFlickIsOneArrowUntilTheStickComesBack) {
    struct Case {
        const char* what;
        PadAxis axis;
        std::vector<float> values;
        std::vector<MenuKey> keys;
    };
    const Case cases[] = {
        {"out and back", PadAxis::X, {0.5f, 0.9f, 1.0f, 0.2f}, {MenuKey::Right}},
        {"held out", PadAxis::X, {-0.9f, -1.0f, -0.8f}, {MenuKey::Left}},
        {"not far enough", PadAxis::Y, {0.6f, 0.7f, 0.1f}, {}},
        {"two flicks", PadAxis::Y, {-0.9f, 0.0f, -0.9f}, {MenuKey::Up, MenuKey::Up}},
        {"back only half way", PadAxis::Y, {0.9f, 0.5f, 0.9f}, {MenuKey::Down}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowInput window;
        for (float v : c.values) {
            window.PadStick(3, c.axis, v);
        }
        Input input;
        window.Fill(input, true);
        EXPECT_EQ(input.menuKeys, c.keys);
    }
    // A pad that goes away with its stick held out starts again at rest.
    WindowInput window;
    window.PadStick(3, PadAxis::X, 1.0f);
    window.PadRemoved(3);
    window.PadStick(3, PadAxis::X, 1.0f);
    Input input;
    window.Fill(input, true);
    EXPECT_EQ(input.menuKeys, (std::vector<MenuKey>{MenuKey::Right, MenuKey::Right}));
}

} // namespace
} // namespace platform
