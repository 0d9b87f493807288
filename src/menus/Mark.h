#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Animation;
class Node;
} // namespace platform

namespace velmora {

// The attention mark on a main-menu button (a child of the button's node). It is pending while the key
// "<button name>Mark" holds 1: it grows at first activation and shrinks when the button clears it.
//
// Hooks: OnStart once (reads the key and grows the mark when pending).
class Mark : public platform::Component {
  public:
    // The marked button's handler: clears a pending mark and shrinks it; nothing otherwise.
    void DisableMark();
    // Show or hide the mark without touching the key.
    void OpenMark();
    void CloseMark();

  protected:
    void OnStart() override;

  private:
    platform::Node* menu = nullptr; // the marked button, the mark's parent
    platform::Animation* markAnimation = nullptr;
};

} // namespace velmora
