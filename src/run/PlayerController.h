#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The player's vehicle; owns the run's shared motion state read by every moving object.
class PlayerController : public platform::Component {
  public:
    static inline int roadLane = 1;         // 0 top, 1 middle, 2 bottom
    static inline bool stopPlayer = false;  // paused or crashed: input is ignored
    static inline bool boost = false;       // hazards in the vehicle's lane are knocked away
    static inline float staticSpeed = 0.0f; // current road speed
    static inline float staticSwitchSpeed = 0.0f;
    static inline bool isJumping = false;
    static inline bool finishedDriveIn = false;
};

} // namespace velmora
