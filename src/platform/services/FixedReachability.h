#pragma once

#include "platform/services/Reachability.h"

namespace platform {

// Reachability set by hand, for tests.
class FixedReachability : public Reachability {
  public:
    explicit FixedReachability(bool reachable = true) : reachable(reachable) {}
    bool IsReachable() override { return reachable; }
    void Set(bool value) { reachable = value; }

  private:
    bool reachable;
};

} // namespace platform
