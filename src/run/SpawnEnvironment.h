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
    // The depth layers, children of this node; layer i's node name holds the digit i at index 7.
    std::vector<platform::Node*> layers;
    // Added to the y of every copy of a large template (negative: lower). In front of the road a tall
    // object on the small ones' ground line would stand on the guard rail and hide the near lane, so
    // there the large ones are set further down.
    float largeOffset = 0.0f;

    // Copies every template into every layer and starts a spawn for each layer.
    void InitializeObjects();
    // Starts one more spawn for the layer; several may run for one layer at once.
    void SpawnObjects(int layer);
    // Waits 0 to 0.5 s, then activates one free copy of the layer drawn at random. A layer whose copies
    // are all on the road places nothing in this spawn.
    platform::Routine Spawn(int layer);

  protected:
    void OnStart() override;

  private:
    std::vector<platform::Node*> environments;
    std::vector<std::vector<platform::Node*>> props; // [layer][template]
};

} // namespace velmora
