/*
 * Shifts a node by the distance between an edge of the laid-out view and the same edge of the
 * current screen. Each axis is worked out by itself, and the result replaces the node's
 * screenOffset on enabling and on every frame, so shifts never add up.
 */
#include "platform/ui/Anchor.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/ScreenView.h"

namespace platform {

namespace {
const Registration<Anchor> registration{"Anchor", [](auto& t) {
                                            t.Field("alignment", &Anchor::alignment);
                                            t.Field("safeArea", &Anchor::safeArea);
                                        }};
} // namespace

Vec2 Anchor::OffsetFor(const Input& input) const {
    const ScreenView view = ScreenView::Of(input);
    const Rect::Box area = safeArea ? view.Safe() : view.Visible();
    const float halfW = ScreenView::kViewWidth * 0.5f;
    const float halfH = ScreenView::kViewHeight * 0.5f;
    Vec2 offset;
    switch (alignment.horizontal) {
    case HorizontalAlignment::Left:
        // With the view 480 wide, halfW is 240: an area from -290 to 290 gives -50 here and +50
        // for Right.
        offset.x = area.left + halfW;
        break;
    case HorizontalAlignment::Center:
        // Unequal insets move the middle: an area from -290 to 270 gives -10.
        offset.x = area.Center().x;
        break;
    case HorizontalAlignment::Right:
        offset.x = area.right - halfW;
        break;
    }
    switch (alignment.vertical) {
    case VerticalAlignment::Bottom:
        offset.y = area.bottom + halfH;
        break;
    case VerticalAlignment::Middle:
        offset.y = area.Center().y;
        break;
    case VerticalAlignment::Top:
        offset.y = area.top - halfH;
        break;
    }
    return offset;
}

void Anchor::Apply() {
    GetNode().screenOffset = OffsetFor(GetEngine().input);
}

void Anchor::OnEnable() {
    Apply();
}

void Anchor::OnDisable() {
    // A zero offset puts the node back where it was laid out.
    GetNode().screenOffset = {};
}

void Anchor::OnFrame(float) {
    Apply();
}

} // namespace platform
