#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace platform {
class Node;
}

namespace velmora {

class GameMusic;

// Development helper of the "Drive" scene: puts the selected vehicle on the road, starts a run at once
// (full spawning, controls on and the game songs, as the run's screen does in the game) and reloads the
// scene a little after a crash. On a fresh store it writes the volume defaults the settings screen
// would, so that the run is heard.
class DriveDev : public platform::Component {
  public:
    platform::Node* traffic = nullptr; // the node named "Traffic"
    GameMusic* music = nullptr;        // none: the run starts without changing the music
    float reloadDelay = 2.0f;          // seconds from a crash to the reload
    float driveInTimeout = 3.0f;       // the run starts at the latest this long after the load

    static constexpr const char* kPlayerPath = "Game/Prefab/Player";

    void Reload();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame(float dt) override;

  private:
    platform::Routine StartRun();
    bool reloading = false;
};

} // namespace velmora
