#pragma once

#include "platform/services/Vibrator.h"

namespace platform {

// Rumbles every open game controller once (the desktop's stand-in for a phone's vibration). Does
// nothing when none is connected. The controllers are opened by SdlApp.
class SdlVibrator : public Vibrator {
  public:
    static constexpr unsigned kMilliseconds = 400;
    void Vibrate() override;
    // True while a game controller that can rumble is connected.
    bool CanVibrate() const override;
    // How many controllers took the last Vibrate.
    int LastCount() const { return lastCount; }

  private:
    int lastCount = 0;
};

} // namespace platform
