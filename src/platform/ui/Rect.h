#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace platform {

// A rectangle of the UI placed on its node: the node's position is the pivot point, and the rectangle
// spans `width` x `height` local units around it (pivot 0,0 is the bottom-left corner, 1,1 the top-right).
// Images fill it, texts wrap and align inside it, and controls take pointer events inside it.
class Rect : public Component {
  public:
    float width = 100.0f;
    float height = 100.0f;
    Vec2 pivot{0.5f, 0.5f};

    // An axis-aligned box in world units.
    struct Box {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;

        float Width() const { return right - left; }
        float Height() const { return top - bottom; }
        Vec2 Center() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }
        // Edges included; an empty box contains nothing.
        bool Contains(Vec2 p) const {
            return right > left && top > bottom && p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
        }
    };

    Vec2 SizeDelta() const { return {width, height}; }
    void SetSizeDelta(Vec2 size) {
        width = size.x;
        height = size.y;
    }

    // The rectangle in world units, scaled by the node's world scale (a negative scale mirrors it).
    Box WorldBox() const;
    // The rectangle relative to the node's position, in the node's own (unscaled) units.
    Box LocalBox() const;
};

} // namespace platform
