#pragma once

#include "platform/services/LocalClock.h"

namespace platform {

// The real local time, with the device's time zone and daylight saving applied.
class SystemClock : public LocalClock {
  public:
    DateTime Now() override;
};

} // namespace platform
