#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace velmora {

// A hint that speaks of the mouse and keys on a computer and of the finger on a touch screen: when the
// player's pointer is a finger (Services::touchScreen), the Text on this node shows the text of `touchTextId`
// instead.
//
// Hooks: OnCreate once (before the node is first drawn).
class TouchWording : public platform::Component {
  public:
    std::string touchTextId;

  protected:
    void OnCreate() override;
};

} // namespace velmora
