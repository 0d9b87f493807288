#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <vector>

namespace platform {
class Node;
}

namespace velmora {

// The wind root. At its first activation (OnStart, once) it copies every template under "Game/Prefab/Winds"
// as an inactive child and starts the endless spawning: every 2 seconds a wave of 0 to 2 streaks.
class SpawnWind : public platform::Component {
  public:
    // Waits 2 s, draws 0, 1 or 2 streaks and activates each that is free after 0 to 1.5 s (a drawn streak
    // already on screen is skipped at once), then starts the next wave.
    platform::Routine StartSpawning();

  protected:
    void OnStart() override;

  private:
    std::vector<platform::Node*> winds;
    std::vector<platform::Node*> windGameObjects;
};

} // namespace velmora
