#pragma once

#include "platform/scene/Component.h"

namespace platform::headless {

// A development aid for scripted play and tests, not used by the game: logs the input of every tick as
// the game would see it: "touch <phase> <x>,<y>" per touch (pixels, y up), "back key" and
// "typed <text>".
class InputEcho : public Component {
  protected:
    void OnFrame(float dt) override;
};

} // namespace platform::headless
