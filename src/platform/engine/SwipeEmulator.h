#pragma once

#include "platform/engine/Input.h"

#include <deque>
#include <optional>

namespace platform {

enum class SwipeDirection { Up, Down, Left, Right };

// Makes swipes out of key presses: each queued direction becomes a touch that begins at the screen's
// centre, moves halfway on the next tick and ends a quarter of the screen height away on the one after,
// far more than any swipe threshold of the game. Queued swipes follow each other without a gap. The
// touch is marked emulated (finger 1), so UI controls do not see it.
class SwipeEmulator {
  public:
    static constexpr int kFingerId = 1;
    static constexpr size_t kMaxQueued = 4; // held keys must not pile up a long backlog

    void Queue(SwipeDirection direction);
    bool Active() const { return !queue.empty(); }
    // The emulated touch of this tick, if a swipe is under way; call once per tick.
    std::optional<Touch> Next(int screenWidth, int screenHeight);

  private:
    std::deque<SwipeDirection> queue;
    int step = 0;
};

} // namespace platform
