#pragma once

namespace platform {

// A short vibration of the device (a game controller's rumble on the desktop).
class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual void Vibrate() = 0;
};

} // namespace platform
