#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

#include <string>

namespace platform {
class Animation;
class Image;
class Node;
class ParticleEffect;
} // namespace platform

namespace velmora {

// The player's vehicle; owns the run's shared motion state read by every moving object. The vehicle
// keeps its place on screen and only moves between the three lanes (0 top, 1 middle, 2 bottom, 45 units
// apart); everything else scrolls past it at `staticSpeed`.
//
// Expected under the vehicle's node: "Vehicle" with "Body" (image, animation with "Idle"), "Smokes"
// (inactive while intact) and "Fumes" (particle effect); "Square-Shadow" (animation with "ShadowJump");
// "Winds" (animation with "Winds"); an animation on the vehicle's own node with "Jump" (events StartJump
// and EndJump), "DriveOut" (event DestroyVehicle at its end) and the drive-in clip (event Finished); a
// trigger collider on the node tagged "Player". A copy outside the node named "Traffic" stays inert. A
// vehicle under "Traffic" missing one of these parts logs which and stays switched off: it never becomes
// the driving vehicle.
class PlayerController : public platform::Component {
  public:
    ~PlayerController() override;

    // Authored per vehicle.
    float speed = 10.0f;       // base road speed
    int cost = 0;              // price in the garage; 0 or less is free
    std::string crashed;       // sprite of the body after a crash
    float switchSpeed = 10.0f; // lane-switch progress per second: a switch lasts 1 / switchSpeed s

    static inline int roadLane = 1;
    static inline bool stopPlayer = false; // paused or crashed: input is ignored
    static inline bool boost = false;      // hazards in the vehicle's lane are knocked away
    static inline float staticSpeed = 0.0f;
    static inline float staticSwitchSpeed = 0.0f;
    static inline bool isJumping = false;
    static inline bool finishedDriveIn = false;
    // The vehicle currently driving; the static operations act on it.
    static inline PlayerController* playerController = nullptr;

    // Lanes are this far apart in the vehicle's local y; up (towards lane 0) adds it.
    static constexpr float kLaneSpacing = 45.0f;

    // The class-level state above and below as at launch (the registration's reset).
    static void ResetClassState();

    static void StopSpeed();
    void ResetSpeed();
    static void ResetPosition();
    static void EnableControls();
    static void BoostSpeed(float amount);
    static void Crash();
    // Acts on the driving vehicle, whatever instance it is called on.
    void DriveOut();
    void Finished();
    void DestroyVehicle();
    void StartJump();
    void EndJump();

    // This vehicle has crashed in this scene; it stays stopped until the scene is reloaded.
    bool HasCrashed() const { return hasCrashed; }
    bool ControlsEnabled() const { return enableControls; }

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame(float dt) override;

  private:
    void ReadTouch();
    void Decide();
    // One lane up (-1) or down (+1) when there is a lane that way.
    void SwitchBy(int laneChange);
    void Up();
    void Down();
    void Jump();
    void SwitchLane(float dy, int laneChange);
    platform::Routine Boost(float amount);
    platform::Routine BlowWind();

    // Its parts, all required; found at the first activation, before it may become the driving vehicle.
    platform::Animation* anim = nullptr;
    platform::Animation* shadowAnim = nullptr;
    platform::Animation* windAnim = nullptr;
    platform::ParticleEffect* fumeParticles = nullptr;
    platform::Image* bodyImage = nullptr;
    platform::Animation* bodyAnim = nullptr; // with "Idle"
    platform::Node* smokes = nullptr;
    bool enableControls = false;
    float journey = 1.0f;
    platform::Vec2 startPos;
    platform::Vec2 endPos;
    platform::Vec2 touchStart; // where the current touch began, in pixels
    platform::Vec2 touchLast;  // where it was last seen
    bool touchBegan = false;   // the current touch's start was seen
    int bufferedLane = 0;      // a lane swipe completed during a switch, run when it ends: -1 up, +1 down
    float dragDistance = 0.0f;
    bool hasCrashed = false;
    bool windBlowing = false;

    // Overlapping boosts: the flag and the fumes belong to all of them, not to the first that ends.
    static inline int boostsRunning = 0;
    static inline int boostsBlowing = 0;
};

} // namespace velmora
