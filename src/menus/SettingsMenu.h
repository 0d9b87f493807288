#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The settings screen. Only the vibration flag is here yet; volumes, the switch and the reset come later.
class SettingsMenu : public platform::Component {
  public:
    // The phone vibrates on a crash.
    static inline bool isVibration = false;
};

} // namespace velmora
