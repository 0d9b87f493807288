#include "platform/sdl/MouseTouch.h"

namespace platform {

void MouseTouch::Press(Vec2 at) {
    if (endPending) {
        pressAfterEnd = true; // released and pressed again within one tick
        nextPress = at;
        return;
    }
    if (down) {
        return;
    }
    down = true;
    beganPending = true;
    position = at;
    pressPosition = at;
}

void MouseTouch::Move(Vec2 at) {
    if (pressAfterEnd) {
        nextPress = at;
    } else if (down) {
        position = at;
    }
}

void MouseTouch::Release(Vec2 at) {
    if (pressAfterEnd) {
        pressAfterEnd = false;
        return;
    }
    if (!down) {
        return;
    }
    down = false;
    endPending = true;
    endPosition = at;
}

void MouseTouch::Cancel() {
    if (!down && !endPending) {
        return;
    }
    bool seen = !beganPending;
    down = false;
    beganPending = false;
    endPending = false;
    pressAfterEnd = false;
    cancelPending = seen; // a touch the game never saw needs no cancel
}

std::optional<Touch> MouseTouch::Next() {
    Touch t;
    t.fingerId = kFingerId;
    if (cancelPending) {
        cancelPending = false;
        t.phase = TouchPhase::Cancelled;
        t.position = reported;
        return t;
    }
    if (beganPending) {
        // Where the button went down, even when it moved in the same tick: the move comes next.
        beganPending = false;
        reported = pressPosition;
        t.phase = TouchPhase::Began;
        t.position = pressPosition;
        return t;
    }
    if (endPending && endPosition != reported) {
        // The pointer moved since the game last saw it (a flick within one frame): that move gets its own
        // tick before the end, as a finger's would.
        reported = endPosition;
        t.phase = TouchPhase::Moved;
        t.position = endPosition;
        return t;
    }
    if (endPending) {
        endPending = false;
        reported = endPosition;
        t.phase = TouchPhase::Ended;
        t.position = endPosition;
        if (pressAfterEnd) {
            pressAfterEnd = false;
            down = true;
            beganPending = true;
            position = nextPress;
            pressPosition = nextPress;
        }
        return t;
    }
    if (down) {
        t.phase = position == reported ? TouchPhase::Stationary : TouchPhase::Moved;
        reported = position;
        t.position = position;
        return t;
    }
    return std::nullopt;
}

} // namespace platform
