#pragma once

#include "platform/scene/Types.h"

#include <string>
#include <vector>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position; // pixels, origin at the bottom-left of the screen, y up
    // Made up from keys or a controller (a swipe): the game sees it, the UI's pointer events do not.
    bool emulated = false;
};

// How far the platform keeps its own things (a notch, rounded corners, a home bar) in from each edge of
// the screen, in pixels; nothing that matters is drawn there.
struct SafeArea {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    friend bool operator==(const SafeArea&, const SafeArea&) = default;
};

// A key or pad button that works the focus of the open menu (FocusSystem): the arrows, d-pad and stick
// move it, Enter / Space / the pad's south button press the focused control, Tab goes to the next one.
enum class MenuKey { Up, Down, Left, Right, Press, Next };

// What the player did this tick, filled by the backend before the tick runs.
struct Input {
    std::vector<Touch> touches;
    int screenWidth = 1280;
    int screenHeight = 720;
    SafeArea safeArea;        // none on the desktop
    bool backKeyDown = false; // the back key (Escape) went down this tick
    // Text typed this tick, UTF-8; a backspace is '\b' and the enter key '\n'.
    std::string textTyped;
    std::vector<MenuKey> menuKeys; // in the order they went down
    bool pointerMoved = false;     // the mouse moved or a finger touched: the focus hides
    // The last press of a menu control came from a pad's button rather than a key or a finger, so a text
    // field pressed opens its letter grid instead of waiting for typing. Lasts until the next press.
    bool padPresses = false;

    int TouchCount() const { return static_cast<int>(touches.size()); }
    const Touch& GetTouch(int index) const { return touches.at(static_cast<size_t>(index)); }

    // Clears what only lasts one tick.
    void EndTick() {
        touches.clear();
        backKeyDown = false;
        textTyped.clear();
        menuKeys.clear();
        pointerMoved = false;
    }
};

} // namespace platform
