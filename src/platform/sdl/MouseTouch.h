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
    void Press(Vec2 position);
    void Move(Vec2 position);
    void Release(Vec2 position);
    // The window lost the mouse (focus lost): the touch is cancelled.
    void Cancel();
    bool IsDown() const { return down_; }

    std::optional<Touch> Next();

  private:
    bool down_ = false;
    bool beganPending_ = false;
    bool endPending_ = false;
    bool cancelPending_ = false;
    bool pressAfterEnd_ = false;
    Vec2 position_;
    Vec2 pressPosition_;
    Vec2 reported_;
    Vec2 endPosition_;
    Vec2 nextPress_;
};

} // namespace platform
