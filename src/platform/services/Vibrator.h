#pragma once

namespace platform {

// A short vibration of the device (a game controller's rumble on the desktop).
class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual void Vibrate() = 0;
    // Whether a vibration would be felt (a desktop without a game controller cannot vibrate).
    virtual bool CanVibrate() const { return true; }
};

} // namespace platform
