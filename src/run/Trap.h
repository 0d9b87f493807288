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
    // Where this pass along the lane began: 0, or below when it entered further back for the run's fair
    // start (it is drawn before the path's start then).
    float entry = 0.0f;

    // On the road, set up, and neither just placed nor being knocked away.
    bool OnLane() const;
    // Journeys per second along the lane at the current road speed.
    float Rate() const;
    // Length of the lane path in x.
    float Span() const;
    // Moves it to `journey` along its lane path (lower than its entry: it entered there).
    void PlaceAt(float journey);

  protected:
    void OnStart() override;
    void OnEnable() override;
    void OnPhysicsStep(float dt) override;
    void OnContactBegin(platform::Node& other) override;
    void OnContactStay(platform::Node& other) override;

  private:
    bool started = false;
    bool entering = false; // placed in its lane; it takes its entry at its next step
};

} // namespace velmora
