#pragma once

#include <optional>

namespace platform {

// The load of one stand-in ad: it comes due a fixed delay after its request and succeeds if the network
// is reachable at that moment, otherwise it fails. A later request starts over.
class StandInLoad {
  public:
    enum class Result { None, Loaded, Failed };

    // Tolerance for accumulated frame times (1/60 s summed sixty times is not exactly 1).
    static constexpr double kTimeEpsilon = 1e-6;
    static bool Reached(double now, double at) { return now + kTimeEpsilon >= at; }

    void Start(double now, double delay) { dueAt = now + delay; }

    // Once per tick: Loaded or Failed on the tick the load comes due, None otherwise. `online` is asked
    // only then (asking the system is a few system calls).
    template <class Online> Result Update(double now, Online online) {
        if (!dueAt || !Reached(now, *dueAt)) {
            return Result::None;
        }
        dueAt.reset();
        loaded = online();
        return loaded ? Result::Loaded : Result::Failed;
    }

    bool Loaded() const { return loaded; }
    // A show uses up the loaded ad.
    void Consume() { loaded = false; }

  private:
    std::optional<double> dueAt;
    bool loaded = false;
};

} // namespace platform
