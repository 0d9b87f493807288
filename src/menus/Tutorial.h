#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Animation;
}

namespace velmora {

// The tutorial scene's two-step overlay: first changing lanes, then the "Jumping" demonstration. The
// tutorial's control calls Next, which shrinks the circle ("CircleShrink" on `anim`); the end of that clip
// calls Change, which moves to the second step (growing the circle again with "CircleGrow" on the
// tutorial's own node) or, after it, loads the game scene. Missing either animation, it logs which and stays
// off: its controls do nothing.
//
// Hooks: OnStart once (looks up the animations, back to the first step).
class Tutorial : public platform::Component {
  public:
    platform::Animation* anim = nullptr; // holds "CircleShrink" and "Jumping"

    void Next();
    void Change();

    int Step() const { return n; }

  protected:
    void OnStart() override;

  private:
    platform::Animation* circleGrow = nullptr; // on the tutorial's own node
    int n = 0;
};

} // namespace velmora
