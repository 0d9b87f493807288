#include "platform/engine/SwipeEmulator.h"

namespace platform {

void SwipeEmulator::Queue(SwipeDirection direction) {
    if (queue_.size() < kMaxQueued) {
        queue_.push_back(direction);
    }
}

std::optional<Touch> SwipeEmulator::Next(int screenWidth, int screenHeight) {
    if (queue_.empty()) {
        return std::nullopt;
    }
    Vec2 centre{static_cast<float>(screenWidth) * 0.5f, static_cast<float>(screenHeight) * 0.5f};
    Vec2 dir;
    switch (queue_.front()) {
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
    float length = static_cast<float>(screenHeight) * 0.25f;
    Touch touch;
    touch.fingerId = kFingerId;
    touch.emulated = true;
    if (step_ == 0) {
        touch.phase = TouchPhase::Began;
        touch.position = centre;
        step_ = 1;
    } else if (step_ == 1) {
        touch.phase = TouchPhase::Moved;
        touch.position = centre + dir * (length * 0.5f);
        step_ = 2;
    } else {
        touch.phase = TouchPhase::Ended;
        touch.position = centre + dir * length;
        step_ = 0;
        queue_.pop_front();
    }
    return touch;
}

} // namespace platform
