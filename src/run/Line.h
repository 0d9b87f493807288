#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace velmora {

// A lane marking, one of a pair under one parent node (the second inactive at load). It loops endlessly
// from (x, y) to (-x, y - 125.36) at road speed x 0.065 per second. When the first of a pair has crossed
// world x 0.21 it switches on the second, which then runs its own loop that far behind.
//
// So that the road never shows bare after a load, the first of a pair starts its first loop where it
// switches the second on: across the middle of the view, covering it, from the very first frame.
//
// Hooks: OnCreate once (the path, the first one's head start), OnStart once, OnPhysicsStep every step.
class Line : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep(float dt) override;

  private:
    float journey = 0.0f;
    platform::Vec2 startPos;
    platform::Vec2 endPos;
    // Raised by every marking's first activation; the next marking to cross x 0.21 lowers it.
    static inline bool first = false;
};

} // namespace velmora
