/*
 * Boxes are computed from size and pivot at each call: LocalBox places the edges around the pivot,
 * and WorldBox scales them and shifts them to the node's world position. Rotation plays no part.
 */
#include "platform/ui/Rect.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace platform {

namespace {
const Registration<Rect> registration{"Rect", [](auto& t) {
                                          t.Field("width", &Rect::width);
                                          t.Field("height", &Rect::height);
                                          t.Field("pivot", &Rect::pivot);
                                      }};
} // namespace

Rect::Box Rect::LocalBox() const {
    // With width 100 and pivot.x 0.25, left is -25 and right is 75.
    return {-pivot.x * width, -pivot.y * height, (1.0f - pivot.x) * width, (1.0f - pivot.y) * height};
}

Rect::Box Rect::WorldBox() const {
    Box local = LocalBox();
    Vec3 p = GetNode().WorldPosition();
    Vec2 s = GetNode().WorldScale();
    float x0 = p.x + local.left * s.x;
    float x1 = p.x + local.right * s.x;
    float y0 = p.y + local.bottom * s.y;
    float y1 = p.y + local.top * s.y;
    // A negative scale swaps the edges: -25 and 75 at scale -1 become 25 and -75. Sorting restores
    // left <= right, which Width and Contains rely on.
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

} // namespace platform
