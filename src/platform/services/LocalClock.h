#pragma once

#include "platform/services/DateTime.h"

namespace platform {

// The local date and time of the player's device.
class LocalClock {
  public:
    virtual ~LocalClock() = default;
    virtual DateTime Now() = 0;
};

} // namespace platform
