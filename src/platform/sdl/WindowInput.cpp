/*
 * Gathers window events between frames and hands them over as one Input. Pad buttons and stick
 * flicks are turned into keys first, so they share the path of the keyboard through KeyDown, and
 * the events are written to the recorder, when there is one, as they arrive. Fill then empties
 * what was gathered and decides by `menuOpen` whether the waiting keys steer a menu or become
 * swipes.
 */
#include "platform/sdl/WindowInput.h"

#include "platform/engine/SessionRecorder.h"

#include <cmath>

namespace platform {

namespace {

// KeyDown records keys by these names and KeyFromName reads them back, so changing one changes
// what recorded lines mean. A key without an entry is recorded with an empty name.
constexpr std::pair<WindowKey, std::string_view> kKeyNames[] = {
    {WindowKey::Escape, "escape"}, {WindowKey::Enter, "enter"}, {WindowKey::Backspace, "backspace"},
    {WindowKey::Up, "up"},         {WindowKey::Down, "down"},   {WindowKey::Left, "left"},
    {WindowKey::Right, "right"},   {WindowKey::Space, "space"}, {WindowKey::Tab, "tab"},
    {WindowKey::South, "south"},   {WindowKey::Start, "start"}};

// Pad presses are not recorded by these names: PadDown goes through KeyDown, so East is recorded
// as the escape key.
constexpr std::pair<PadButton, std::string_view> kPadNames[] = {
    {PadButton::Up, "up"},       {PadButton::Down, "down"},   {PadButton::Left, "left"},
    {PadButton::Right, "right"}, {PadButton::South, "south"}, {PadButton::East, "east"},
    {PadButton::Start, "start"}, {PadButton::Back, "back"}};

std::string MouseLine(std::string_view action, Vec2 at) {
    return "mouse " + std::string(action) + " " + SessionRecorder::Number(at.x) + " " +
           SessionRecorder::Number(at.y);
}

// Escape and Backspace need no case, as KeyDown never puts them among the waiting keys.
std::optional<MenuKey> MenuKeyOf(WindowKey key) {
    switch (key) {
    case WindowKey::Up:
        return MenuKey::Up;
    case WindowKey::Down:
        return MenuKey::Down;
    case WindowKey::Left:
        return MenuKey::Left;
    case WindowKey::Right:
        return MenuKey::Right;
    case WindowKey::Enter:
    case WindowKey::Space:
    case WindowKey::South:
    case WindowKey::Start:
        return MenuKey::Press;
    case WindowKey::Tab:
        return MenuKey::Next;
    default:
        return std::nullopt;
    }
}

// In a run the arrows swipe and the pad's south button jumps, which is a rightward swipe.
std::optional<SwipeDirection> SwipeOf(WindowKey key) {
    switch (key) {
    case WindowKey::Up:
        return SwipeDirection::Up;
    case WindowKey::Down:
        return SwipeDirection::Down;
    case WindowKey::Left:
        return SwipeDirection::Left;
    case WindowKey::Right:
    case WindowKey::South:
        return SwipeDirection::Right;
    default:
        return std::nullopt;
    }
}

} // namespace

std::string_view WindowInput::KeyName(WindowKey key) {
    for (const auto& [k, name] : kKeyNames) {
        if (k == key) {
            return name;
        }
    }
    return "";
}

std::optional<WindowKey> WindowInput::KeyFromName(std::string_view name) {
    for (const auto& [k, n] : kKeyNames) {
        if (n == name) {
            return k;
        }
    }
    return std::nullopt;
}

std::optional<PadButton> WindowInput::PadButtonFromName(std::string_view name) {
    for (const auto& [b, n] : kPadNames) {
        if (n == name) {
            return b;
        }
    }
    return std::nullopt;
}

void WindowInput::PadDown(PadButton button) {
    switch (button) {
    case PadButton::Up:
        KeyDown(WindowKey::Up);
        break;
    case PadButton::Down:
        KeyDown(WindowKey::Down);
        break;
    case PadButton::Left:
        KeyDown(WindowKey::Left);
        break;
    case PadButton::Right:
        KeyDown(WindowKey::Right);
        break;
    case PadButton::South: // presses in a menu, jumps in a run
        KeyDown(WindowKey::South);
        break;
    case PadButton::Start: // presses in a menu, pauses a run
        KeyDown(WindowKey::Start);
        break;
    case PadButton::East:
    case PadButton::Back:
        KeyDown(WindowKey::Escape);
        break;
    }
}

// Makes one key press of each flick. Between the two limits nothing changes, so a trembling stick
// does not repeat: 0.8 presses, 0.5 is still held, 0.3 releases, and the next 0.8 presses again. A
// jump from 0.9 straight to -0.9 presses nothing, because the stick never came to rest. Each axis
// is held separately, so a diagonal flick can give two keys.
void WindowInput::PadStick(int pad, PadAxis axis, float value) {
    constexpr float kFlick = 0.73f;
    constexpr float kRest = 0.37f;
    int& held = stickHeld[{pad, axis}];
    if (held != 0 && std::fabs(value) < kRest) {
        held = 0;
    } else if (held == 0 && std::fabs(value) > kFlick) {
        held = value > 0.0f ? 1 : -1;
        if (axis == PadAxis::X) {
            KeyDown(held > 0 ? WindowKey::Right : WindowKey::Left);
        } else {
            KeyDown(held > 0 ? WindowKey::Down : WindowKey::Up);
        }
    }
}

// Otherwise a pad removed with its stick pushed would leave it held, and a pad that later gets the
// same number would have its first flick ignored.
void WindowInput::PadRemoved(int pad) {
    std::erase_if(stickHeld, [pad](const auto& held) { return held.first.first == pad; });
}

void WindowInput::MouseDown(Vec2 at) {
    if (recorder != nullptr) {
        recorder->Event(MouseLine("down", at));
    }
    pointerMoved = true;
    clicked = true;
    mouse.Press(at);
}

void WindowInput::MouseMove(Vec2 at) {
    // A pointer moving with no button held changes nothing: such moves are not worth a line each.
    if (recorder != nullptr && mouse.Tracking()) {
        recorder->Event(MouseLine("move", at));
    }
    pointerMoved = true;
    mouse.Move(at);
}

void WindowInput::MouseUp(Vec2 at) {
    if (recorder != nullptr) {
        recorder->Event(MouseLine("up", at));
    }
    mouse.Release(at);
}

void WindowInput::MouseCancel() {
    if (recorder != nullptr && mouse.Tracking()) {
        recorder->Event("mouse cancel");
    }
    mouse.Cancel();
}

// Enter counts twice, as a typed line break and as a waiting key, so it serves text fields and
// menus alike. Backspace is only typed, and Escape only raises the back flag.
void WindowInput::KeyDown(WindowKey key) {
    if (recorder != nullptr) {
        recorder->Event("keydown " + std::string(KeyName(key)));
    }
    switch (key) {
    case WindowKey::Escape:
        back = true;
        break;
    case WindowKey::Enter:
        typed += '\n';
        pending.push_back(key);
        break;
    case WindowKey::Backspace:
        typed += '\b';
        break;
    default:
        pending.push_back(key);
        break;
    }
}

void WindowInput::Text(std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (recorder != nullptr) {
        recorder->Event("text " + SessionRecorder::EscapeWord(text));
    }
    typed += text;
}

// Adds to `input` and does not reset flags already set there. The menu state at this call applies
// to all waiting keys, and those without a meaning in it are dropped too, so a key pressed in a
// run does not act on a menu opened later.
void WindowInput::Fill(Input& input, bool menuOpen) {
    // Done before the keys, so a pad press gathered in the same frame still sets the flag.
    if (clicked) {
        input.padPresses = false;
        clicked = false;
    }
    for (WindowKey key : pending) {
        if (menuOpen) {
            if (auto menuKey = MenuKeyOf(key)) {
                input.menuKeys.push_back(*menuKey);
                if (*menuKey == MenuKey::Press) {
                    // The last press decides: South then Enter leaves it false, Enter then South
                    // true.
                    input.padPresses = key == WindowKey::South || key == WindowKey::Start;
                }
            }
        } else if (auto direction = SwipeOf(key)) {
            // In a run only the arrows, South and Start do anything; Enter, Space and Tab fall
            // through.
            swipes.Queue(*direction);
        } else if (key == WindowKey::Start) {
            back = true;
        }
    }
    pending.clear();
    input.pointerMoved = input.pointerMoved || pointerMoved;
    pointerMoved = false;
    if (auto touch = mouse.Next()) {
        input.touches.push_back(*touch);
    }
    // Asked for in menus too, so swipes queued during a run are still handed on. At most one touch
    // from the mouse and one from the swipes is taken per call.
    if (auto swipe = swipes.Next(input.screenWidth, input.screenHeight)) {
        input.touches.push_back(*swipe);
    }
    // Read after the loop above, because Start in a run raises the flag there.
    input.backKeyDown = input.backKeyDown || back;
    back = false;
    input.textTyped += typed;
    typed.clear();
}

} // namespace platform
