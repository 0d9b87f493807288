#include "platform/sdl/MouseTouch.h"

namespace platform {

void MouseTouch::Press(Vec2 position) {
    if (endPending_) {
        pressAfterEnd_ = true; // released and pressed again within one tick
        nextPress_ = position;
        return;
    }
    if (down_) {
        return;
    }
    down_ = true;
    beganPending_ = true;
    position_ = position;
    pressPosition_ = position;
}

void MouseTouch::Move(Vec2 position) {
    if (pressAfterEnd_) {
        nextPress_ = position;
    } else if (down_) {
        position_ = position;
    }
}

void MouseTouch::Release(Vec2 position) {
    if (pressAfterEnd_) {
        pressAfterEnd_ = false;
        return;
    }
    if (!down_) {
        return;
    }
    down_ = false;
    endPending_ = true;
    endPosition_ = position;
}

void MouseTouch::Cancel() {
    if (!down_ && !endPending_) {
        return;
    }
    bool seen = !beganPending_;
    down_ = false;
    beganPending_ = false;
    endPending_ = false;
    pressAfterEnd_ = false;
    cancelPending_ = seen; // a touch the game never saw needs no cancel
}

std::optional<Touch> MouseTouch::Next() {
    Touch t;
    t.fingerId = kFingerId;
    if (cancelPending_) {
        cancelPending_ = false;
        t.phase = TouchPhase::Cancelled;
        t.position = reported_;
        return t;
    }
    if (beganPending_) {
        // Where the button went down, even when it moved in the same tick: the move comes next.
        beganPending_ = false;
        reported_ = pressPosition_;
        t.phase = TouchPhase::Began;
        t.position = pressPosition_;
        return t;
    }
    if (endPending_ && endPosition_ != reported_) {
        // The pointer moved since the game last saw it (a flick within one frame): that move gets its own
        // tick before the end, as a finger's would.
        reported_ = endPosition_;
        t.phase = TouchPhase::Moved;
        t.position = endPosition_;
        return t;
    }
    if (endPending_) {
        endPending_ = false;
        reported_ = endPosition_;
        t.phase = TouchPhase::Ended;
        t.position = endPosition_;
        if (pressAfterEnd_) {
            pressAfterEnd_ = false;
            down_ = true;
            beganPending_ = true;
            position_ = nextPress_;
            pressPosition_ = nextPress_;
        }
        return t;
    }
    if (down_) {
        t.phase = position_ == reported_ ? TouchPhase::Stationary : TouchPhase::Moved;
        reported_ = position_;
        t.position = position_;
        return t;
    }
    return std::nullopt;
}

} // namespace platform
