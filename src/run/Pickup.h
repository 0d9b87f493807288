#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace platform {
class Node;
}

namespace velmora {

// What coins and boosts share: they slide along their lane path at the road speed and are collected
// once per pass when the player's vehicle, on the road and in the same lane, touches them.
class Pickup : public platform::Component {
  public:
    float journey = 0.0f;
    bool playerEnter = false; // already collected on this pass
    platform::Vec2 startPos;
    platform::Vec2 endPos;

    // After collection the pickup jumps to the far end of its path and leaves the road a step later.
    static constexpr float kCollectedJourney = 0.99f;

  protected:
    void OnStart() override;
    void OnPhysicsStep(float dt) override;
    void OnContactStay(platform::Node& other) override;
    virtual void Collect() = 0;
};

} // namespace velmora
