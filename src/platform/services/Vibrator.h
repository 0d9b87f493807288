#pragma once

namespace platform {

// Vibrates the device once (a game controller's rumble on the desktop).
class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual void Vibrate() = 0;
};

} // namespace platform
