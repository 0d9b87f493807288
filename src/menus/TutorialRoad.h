#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace platform {
class Node;
}

namespace velmora {

class Tutorial;

// The tutorial's living road: puts the selected vehicle on it and hands the player its controls once it
// has driven in, so that the swipes the tutorial teaches can be tried at once. There is no traffic. Without
// its road it logs that and stays off.
//
// Hooks: OnStart once (looks up the road, places the vehicle).
class TutorialRoad : public platform::Component {
  public:
    platform::Node* traffic = nullptr; // the node named "Traffic"; vehicles outside it stay inert
    float driveInTimeout = 3.0f;       // the controls come at the latest this long after the load

    static constexpr const char* kPlayerPath = "Game/Prefab/Player";

  protected:
    void OnStart() override;

  private:
    platform::Routine HandOver();
};

// Relays the end of the tutorial circle's "CircleShrink" (an event on the circle's own node) to the
// tutorial. Without its tutorial it logs that and stays off.
//
// Hooks: OnStart once (looks up the tutorial).
class TutorialCircle : public platform::Component {
  public:
    Tutorial* tutorial = nullptr;

    void Change();

  protected:
    void OnStart() override;
};

} // namespace velmora
