/*
 * Sets the group's alpha from the node's world x and the visible half width, on enabling and on
 * every frame.
 */
#include "platform/ui/EdgeFade.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/ScreenView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
const Registration<EdgeFade> registration{"EdgeFade", [](auto& t) {
                                              t.Field("edge", &EdgeFade::edge);
                                              t.Field("width", &EdgeFade::width);
                                          }};
} // namespace

float EdgeFade::AlphaAt(float x, float visibleHalfWidth) const {
    // Also keeps the division below from seeing a width of 0. With edge 300 and width 50, a half
    // width of 240 is within 250, so nothing fades.
    if (width <= 0.0f || visibleHalfWidth <= edge - width) {
        return 1.0f; // the fading stretch is out of sight
    }
    // For the same values, x = 275 or -275 gives 0.5, and 300 or beyond gives 0.
    return std::clamp((edge - std::abs(x)) / width, 0.0f, 1.0f);
}

void EdgeFade::Apply() {
    alpha = AlphaAt(GetNode().WorldPosition().x, ScreenView::Of(GetEngine().input).Visible().right);
}

void EdgeFade::OnEnable() {
    Apply();
}

void EdgeFade::OnFrame(float) {
    Apply();
}

} // namespace platform
