#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace velmora {

// A wind streak. Each activation picks a fresh height from -100 to 100; it then travels from (x, y) to
// (-x, y - 82) at road speed x 0.2 per second, returns to its start and deactivates.
//
// Hooks: OnEnable at every activation (the path), OnPhysicsStep every step while active.
class Wind : public platform::Component {
  protected:
    void OnEnable() override;
    void OnPhysicsStep(float dt) override;

  private:
    float journey = 0.0f;
    platform::Vec2 startPos;
    platform::Vec2 endPos;
};

} // namespace velmora
