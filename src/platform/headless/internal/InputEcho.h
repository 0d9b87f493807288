#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace platform::headless {

// A development aid for scripted play and tests, not used by the game: logs the input of every tick as
// the game would see it: "touch <phase> <x>,<y>" per touch (pixels, y up), "back key" and
// "typed <text>" (the enter key types "\n", written as a backslash and n to keep the line whole).
// Its operation `Entered` logs "entered <text>", for a text field's onEndEdit.
class InputEcho : public Component {
  public:
    void Entered(std::string text);

  protected:
    void OnFrame(float dt) override;
};

} // namespace platform::headless
