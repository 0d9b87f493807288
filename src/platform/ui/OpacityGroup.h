#pragma once

#include "platform/scene/Component.h"

namespace platform {

class Node;

// Multiplies the alpha of everything drawn by its node and the node's subtree. At alpha 0 the subtree
// is hidden and its controls take no pointer events.
class OpacityGroup : public Component {
  public:
    float alpha = 1.0f;

    void SetAlpha(float value) { alpha = value; }

    // The product of the alphas of the enabled groups on the node and its ancestors, clamped to 0..1.
    static float EffectiveAlpha(const Node& node);
};

} // namespace platform
