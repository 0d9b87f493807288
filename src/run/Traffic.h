#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

#include <string>

namespace platform {
class Animation;
class Image;
class Node;
} // namespace platform

namespace velmora {

// A slower vehicle in a lane. It slides along its lane path at the difference between the road speed
// and its own speed, crashes the player's vehicle or is knocked away by a boost when they meet in the
// same lane, and reports its pass when it reaches the region named "Road". A copy missing one of its
// parts logs which and stays switched off where it is.
class Traffic : public platform::Component {
  public:
    float speed = 5.0f;  // its own road speed, below the player's
    std::string crashed; // body sprite after a crash
    std::string normal;  // body sprite at first activation, restored after a knock-away
    // Its parts, all required: "Vehicle/Body" with an image and an animation with "Idle", and
    // "Vehicle/Smokes" (inactive while intact); found at the first activation.
    platform::Node* body = nullptr;
    platform::Node* smokes = nullptr;
    bool push = false; // being knocked off the road
    float journey = 0.0f;
    platform::Vec2 defStartPos;
    platform::Vec2 startPos;
    platform::Vec2 defEndPos;
    platform::Vec2 endPos;

    // Where this pass along the lane began: 0, or below when it entered further back to keep its distance
    // or the run's fair start (it is drawn before the path's start then).
    float entry = 0.0f;
    bool passedRoad = false; // counted by the region named "Road" on this pass

    // A knock-away lasts 1 / kPushRate seconds.
    static constexpr float kPushRate = 5.0f;

    // Driving along its lane: placed, set up, and neither just placed nor being knocked away.
    bool OnLane() const;
    // Journeys per second along the lane at the current road speed.
    float Rate() const;
    // Length of the lane path in x.
    float Span() const;
    // Moves it to `journey` along its lane path (lower than its entry: it entered there).
    void PlaceAt(float journey);
    // Leaves the road at once, back to the pool.
    void ReturnToPool();

  protected:
    void OnStart() override;
    void OnEnable() override;
    void OnPhysicsStep(float dt) override;
    void OnContactBegin(platform::Node& other) override;

  private:
    void ShowCrashed();

    platform::Image* bodyImage = nullptr;
    platform::Animation* bodyAnim = nullptr;
    bool started = false;
    bool entering = false; // placed in its lane; it takes its entry at its next step
};

} // namespace velmora
