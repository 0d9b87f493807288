#pragma once

#include "platform/ui/OpacityGroup.h"

namespace platform {

// Fades its node's subtree in and out at the ends of a path across the screen, on screens wide enough to
// show those ends (ScreenView): an object that appears at x = `edge` and leaves at x = -`edge` then
// comes in and goes out over `width` units instead of popping up at the edge of the world. On narrower
// screens, where the ends are out of sight, it stays opaque. As an OpacityGroup it multiplies with the
// node's other groups; only its drawing changes.
class EdgeFade : public OpacityGroup {
  public:
    float edge = 300.0f;
    float width = 50.0f;

    // The alpha at a world x on a screen that shows `visibleHalfWidth` units either side of the centre.
    float AlphaAt(float x, float visibleHalfWidth) const;

  protected:
    void OnEnable() override;
    void OnFrame(float dt) override;

  private:
    void Apply();
};

} // namespace platform
