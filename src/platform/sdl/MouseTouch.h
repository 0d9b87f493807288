#pragma once

#include "platform/engine/Input.h"

#include <optional>

namespace platform {

// The left mouse button as the one finger (finger 0). Button and motion events arrive between ticks;
// Next gives the touch of each tick: began, then moved or stationary while held, then ended. A press
// and release within one tick still take two ticks (began, then ended), so no click is lost.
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
    Vec2 reported_;
    Vec2 endPosition_;
    Vec2 nextPress_;
};

} // namespace platform
