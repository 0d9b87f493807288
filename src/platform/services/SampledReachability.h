#pragma once

#include "platform/services/Reachability.h"

namespace platform {

// Another reachability's answer, read only when Sample() is called (between ticks), so that within a
// tick the game and the ads always see the same answer, and a recorded session can note each change.
class SampledReachability : public Reachability {
  public:
    explicit SampledReachability(Reachability& source) : source(source), value(source.IsReachable()) {}
    bool IsReachable() override { return value; }
    // Reads the source again; true when its answer changed.
    bool Sample() {
        const bool now = source.IsReachable();
        const bool changed = now != value;
        value = now;
        return changed;
    }

  private:
    Reachability& source;
    bool value;
};

} // namespace platform
