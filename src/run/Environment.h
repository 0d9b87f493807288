#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace velmora {

class SpawnEnvironment;

// One scenery copy in a layer. It travels from where it was first activated, (x, y), to (-x, y - 82)
// (large: y - 106) at a rate of road speed x 0.1 (large: 0.077) per second, then deactivates until it is
// spawned again. Leaving a node whose name contains "Environment" asks the spawner for the next object of
// its layer.
//
// Hooks: OnStart once (the path, fixed for every later activation), OnPhysicsStep every step while
// active, OnContactEnd once per contact that ends.
class Environment : public platform::Component {
  public:
    bool large = false;

    // Before the copy's first activation: fixes its path from where it stands, as that activation would,
    // and puts it `journey` of the way along (a copy laid out at a scene load, already on its way).
    void Place(float journey);
    // The path's rate per unit of road speed: 0.1, or 0.077 when large.
    float Factor() const { return large ? 0.077f : 0.1f; }
    // Where the copy stands `journey` of the way along the path that starts where it stands now.
    platform::Vec2 PathPoint(float journey) const;

  protected:
    void OnStart() override;
    void OnPhysicsStep(float dt) override;
    void OnContactEnd(platform::Node& other) override;

  private:
    float journey = 0.0f;
    platform::Vec2 startPos;
    platform::Vec2 endPos;
    SpawnEnvironment* spawnEnvironment = nullptr;
    float lowerSpeed = 0.1f;
    bool placed = false; // the path was fixed by Place
};

} // namespace velmora
