#pragma once

#include "platform/services/Vibrator.h"

#include <iosfwd>

namespace platform {

// Headless: writes "VIBRATE" per vibration.
class PrintingVibrator : public Vibrator {
  public:
    PrintingVibrator();
    explicit PrintingVibrator(std::ostream& out) : out(out) {}
    void Vibrate() override;

  private:
    std::ostream& out;
};

} // namespace platform
