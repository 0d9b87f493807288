#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Paces a loop that has no vsync to wait on at a fixed rate: each frame starts on its own tick of a
// grid of 1/rate periods, so the rate holds exactly (no drift from rounding a sleep to whole
// milliseconds), and a frame that overran by a whole period starts the grid again from where it ended
// rather than rushing the frames after it. Times are ticks of `frequency` per second (the performance
// counter's); `sleep` waits a number of ticks (it may wake a little late, never early enough to matter).
class FramePacer {
  public:
    using Now = std::function<uint64_t()>;
    using Sleep = std::function<void(uint64_t ticks)>;

    FramePacer(double rate, uint64_t frequency, Now now, Sleep sleep);
    // The real clock: SDL's performance counter, and a sleep of the thread to the nanosecond.
    explicit FramePacer(double rate);

    // Call once per frame, after it is presented, with the time it started: waits until the next frame's
    // start. The first frame (after a Restart too) sets where the grid lies.
    void Wait(uint64_t frameStart);
    // Forgets the grid (after the loop was suspended): the next Wait counts from then.
    void Restart() { next = 0; }
    uint64_t Period() const { return period; }

  private:
    uint64_t period;
    Now now;
    Sleep sleep;
    uint64_t next = 0;
};

} // namespace platform
