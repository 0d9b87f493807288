#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace platform {
class Node;
}

namespace velmora {

// An obstacle lying on the road. It slides along its lane path at the road speed, crashes the player's
// vehicle when it drives onto it in the same lane, is knocked away by a boost, and rewards a jump over it.
class Trap : public platform::Component {
  public:
    float journey = 0.0f;
    bool playerEnter = false; // this trap has already crashed the vehicle
    platform::Vec2 defStartPos;
    platform::Vec2 startPos;
    platform::Vec2 defEndPos;
    platform::Vec2 endPos;
    bool push = false; // being knocked off the road

  protected:
    void OnStart() override;
    void OnPhysicsStep(float dt) override;
    void OnContactBegin(platform::Node& other) override;
    void OnContactStay(platform::Node& other) override;
};

} // namespace velmora
