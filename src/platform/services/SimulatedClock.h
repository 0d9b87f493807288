#pragma once

#include "platform/services/LocalClock.h"

#include <functional>

namespace platform {

// A clock for scripted play and tests: starts at a given date-time (--time) and runs with game time, so
// runs are reproducible. Shift moves it (the script's `clock +H:MM` and `clock -H:MM`).
class SimulatedClock : public LocalClock {
  public:
    SimulatedClock(DateTime start, std::function<double()> elapsedGameSeconds)
        : start(start), elapsedGameSeconds(std::move(elapsedGameSeconds)) {}

    DateTime Now() override { return start + shift + TimeSpan::FromSeconds(elapsedGameSeconds()); }
    void Shift(TimeSpan span) { shift += span; }

  private:
    DateTime start;
    TimeSpan shift;
    std::function<double()> elapsedGameSeconds;
};

} // namespace platform
