#include "platform/sdl/FramePacer.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace platform {

FramePacer::FramePacer(double rate, uint64_t frequency, Now now, Sleep sleep)
    : period(
          static_cast<uint64_t>(std::llround(static_cast<double>(frequency) / (rate > 0.0 ? rate : 60.0)))),
      now(std::move(now)), sleep(std::move(sleep)) {}

FramePacer::FramePacer(double rate)
    : FramePacer(
          rate, SDL_GetPerformanceFrequency(), [] { return SDL_GetPerformanceCounter(); },
          [frequency = SDL_GetPerformanceFrequency()](uint64_t ticks) {
              // A thread sleep wakes within tens of microseconds here, where SDL_Delay rounds to
              // whole milliseconds.
              std::this_thread::sleep_for(std::chrono::nanoseconds(
                  static_cast<int64_t>(static_cast<double>(ticks) * 1e9 / static_cast<double>(frequency))));
          }) {}

void FramePacer::Wait(uint64_t frameStart) {
    const uint64_t t = now();
    next = (next == 0 ? frameStart : next) + period;
    if (t >= next) {
        next = t; // a whole period late: the grid starts again here
        return;
    }
    sleep(next - t);
}

} // namespace platform
