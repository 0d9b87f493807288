#pragma once

#include "platform/engine/Input.h"

#include <optional>

namespace platform {

// The left mouse button as the one finger (finger 0). Button and motion events arrive between ticks;
// Next gives the touch of each tick: began, then moved or stationary while held, then ended. Every phase
// gets its own tick, so no press, flick or tap is lost: a press and release within one tick take two
// (began, ended), and a press, move and release within one tick (a quick flick) take three (began,
// moved to where it was released, ended), as a finger's swipe would.
class MouseTouch {
  public:
    static constexpr int kFingerId = 0;

    // Positions in pixels, origin at the bottom-left, y up.
    void Press(Vec2 at);
    void Move(Vec2 at);
    void Release(Vec2 at);
    // The window lost the mouse (focus lost): the touch is cancelled.
    void Cancel();
    bool IsDown() const { return down; }
    // Whether a move or a cancel now changes what the game will see (a button is held, or pressed again
    // within this tick).
    bool Tracking() const { return down || endPending || pressAfterEnd; }

    std::optional<Touch> Next();

  private:
    bool down = false;
    bool beganPending = false;
    bool endPending = false;
    bool cancelPending = false;
    bool pressAfterEnd = false;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 reported;
    Vec2 endPosition;
    Vec2 nextPress;
};

} // namespace platform
