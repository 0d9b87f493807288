/*
 * Plays queued directions as touches, one per call of Next, with the front of the queue and a step
 * counter as its state.
 */
#include "platform/engine/SwipeEmulator.h"

namespace platform {

void SwipeEmulator::Queue(SwipeDirection direction) {
    // A direction that arrives while the queue is full is dropped.
    if (queue.size() < kMaxQueued) {
        queue.push_back(direction);
    }
}

std::optional<Touch> SwipeEmulator::Next(int screenWidth, int screenHeight) {
    if (queue.empty()) {
        return std::nullopt;
    }
    Vec2 centre{static_cast<float>(screenWidth) * 0.5f, static_cast<float>(screenHeight) * 0.5f};
    Vec2 dir;
    switch (queue.front()) {
    case SwipeDirection::Up:
        dir = {0.0f, 1.0f};
        break;
    case SwipeDirection::Down:
        dir = {0.0f, -1.0f};
        break;
    case SwipeDirection::Left:
        dir = {-1.0f, 0.0f};
        break;
    case SwipeDirection::Right:
        dir = {1.0f, 0.0f};
        break;
    }
    // On a 1280x720 screen the length is 180, so an upward swipe goes from (640, 360) through
    // (640, 450) to (640, 540).
    float length = static_cast<float>(screenHeight) * 0.25f;
    Touch touch;
    touch.fingerId = kFingerId;
    touch.emulated = true;
    if (step == 0) {
        touch.phase = TouchPhase::Began;
        touch.position = centre;
        step = 1;
    } else if (step == 1) {
        touch.phase = TouchPhase::Moved;
        touch.position = centre + dir * (length * 0.5f);
        step = 2;
    } else {
        touch.phase = TouchPhase::Ended;
        touch.position = centre + dir * length;
        step = 0;
        // Popped only at the end, so Active stays true for the whole swipe.
        queue.pop_front();
    }
    return touch;
}

} // namespace platform
