#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace platform {
class Animation;
class Node;
} // namespace platform

namespace velmora {

// The attention mark on a main-menu button (a child of the button's node). It is pending while the key
// "<button name>Mark" holds 1: it grows at first activation and shrinks when the button clears it. It needs
// an Animation on its own node; without one it logs that and stays off.
//
// Hooks: OnCreate once (looks up its animation), OnStart once (reads the key and grows the mark when
// pending).
class Mark : public platform::Component {
  public:
    // The marked button's handler: clears a pending mark and shrinks it; nothing otherwise.
    void DisableMark();
    // Show or hide the mark without touching the key.
    void OpenMark();
    void CloseMark();

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    // Looks up the animation the first time it is needed (another panel may open the mark before the
    // mark's own creation hook has run); false when the mark is off.
    bool Ready();

    bool lookedUp = false;
    std::string key; // "<button name>Mark", the button being the mark's parent
    platform::Animation* markAnimation = nullptr;
};

} // namespace velmora
