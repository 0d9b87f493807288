#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <vector>

namespace platform {
class Node;
}

namespace velmora {

// Roadside scenery in depth layers. At its first activation (OnStart, once) it copies every template under
// "Game/Prefab/Environment" into every layer, inactive, and starts one spawn per layer; from then on each
// scenery copy hands over to the next one of its layer when it leaves the layer's hand-over node.
class SpawnEnvironment : public platform::Component {
  public:
    // The depth layers, children of this node; layer i's node name holds the digit i at index 7. A spawner
    // with a layer unset logs which and stays off: the roadside stays bare.
    std::vector<platform::Node*> layers;
    // Added to the y of every copy of a large template (negative: lower). In front of the road a tall
    // object on the small ones' ground line would stand on the guard rail and hide the near lane, so
    // there the large ones are set further down.
    float largeOffset = 0.0f;
    // Lay out the scenery of a running road at the load (LayOutScenery), for the first frame.
    bool layOutAtLoad = false;

    // Copies every template into every layer and starts a spawn for each layer.
    void InitializeObjects();
    // Starts one more spawn for the layer; several may run for one layer at once.
    void SpawnObjects(int layer);
    // Waits 0 to 0.5 s, then activates one free copy of the layer drawn at random. A layer whose copies
    // are all on the road places nothing in this spawn.
    platform::Routine Spawn(int layer);

  protected:
    // With layOutAtLoad: lays out, in every layer, the scenery the road would show had it been running
    // for a while, so the first frame after a load is no bare meadow (see LayOutScenery).
    void OnCreate() override;
    void OnStart() override;

  private:
    // Extra copies, apart from the spawner's own, already on their way: each as far along as the layer's
    // hand-over chain would have brought it (the newest just past the hand-over node, each older one a
    // hand-over time and a spawn delay further), drawn by a fixed sequence of the layout's own, so the
    // game's random numbers are the same as without it. They run to the end of their path and stay off.
    void LayOutScenery();

    std::vector<platform::Node*> environments;
    std::vector<std::vector<platform::Node*>> props; // [layer][template]
};

} // namespace velmora
