#pragma once

#include "platform/engine/Input.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace platform {

// Keeps its node at an edge or corner of the screen. The node is laid out for the 16:9 safe view
// (480 x 270 units); on a screen that shows more world (ScreenView) it moves by as much as that edge
// moved, so it keeps its distance from the edge, and it stays clear of the platform's safe-area insets
// (a notch, rounded corners) unless `safeArea` is off. On an axis with no edge ("center", "middle") it
// follows the middle of the safe area, which is the screen's centre unless the insets differ: "right"
// keeps a column of buttons at the right edge and centred between the top and bottom insets. The shift is the
// node's screenOffset, so animations of its position go on as laid out. Updated when it is enabled and every
// frame, from the screen in the engine's input.
class Anchor : public Component {
  public:
    TextAlignment alignment; // the edges followed: "top left", "right", "bottom", ...
    bool safeArea = true;

    // The shift for a screen, in world units.
    Vec2 OffsetFor(const Input& input) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame(float dt) override;

  private:
    void Apply();
};

} // namespace platform
