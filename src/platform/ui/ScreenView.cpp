#include "platform/ui/ScreenView.h"

#include <algorithm>
#include <cmath>

namespace platform {

ScreenView::ScreenView(int pixelWidth, int pixelHeight, SafeArea insets)
    : width(std::max(pixelWidth, 1)), height(std::max(pixelHeight, 1)),
      scale(std::min(static_cast<float>(width) / kViewWidth, static_cast<float>(height) / kViewHeight)) {
    const float halfW = static_cast<float>(width) * 0.5f / scale;
    const float halfH = static_cast<float>(height) * 0.5f / scale;
    const float shownW = std::min(halfW, kMaxWidth * 0.5f);
    const float shownH = std::min(halfH, kMaxHeight * 0.5f);
    visible = {-shownW, -shownH, shownW, shownH};
    // Insets count from the screen's edges, which lie outside the shown area where there are bars.
    auto in = [this](float pixels) { return std::max(pixels, 0.0f) / scale; };
    safe = {std::max(-shownW, -halfW + in(insets.left)), std::max(-shownH, -halfH + in(insets.bottom)),
            std::min(shownW, halfW - in(insets.right)), std::min(shownH, halfH - in(insets.top))};
    // Insets that meet leave no room at all: keep a point at their middle rather than a box turned inside
    // out.
    if (safe.right < safe.left) {
        safe.left = safe.right = (safe.left + safe.right) * 0.5f;
    }
    if (safe.top < safe.bottom) {
        safe.bottom = safe.top = (safe.bottom + safe.top) * 0.5f;
    }
}

Vec2 ScreenView::ToUnits(Vec2 pixels) const {
    return {(pixels.x - static_cast<float>(width) * 0.5f) / scale,
            (pixels.y - static_cast<float>(height) * 0.5f) / scale};
}

Vec2 ScreenView::ToPixels(Vec2 units) const {
    return {static_cast<float>(width) * 0.5f + units.x * scale,
            static_cast<float>(height) * 0.5f + units.y * scale};
}

Vec2 ScreenView::ToDrawing(Vec2 units) const {
    return {static_cast<float>(width) * 0.5f + units.x * scale,
            static_cast<float>(height) * 0.5f - units.y * scale};
}

ScreenView::Area ScreenView::Shown() const {
    Vec2 topLeft = ToDrawing({visible.left, visible.top});
    Vec2 bottomRight = ToDrawing({visible.right, visible.bottom});
    int x0 = std::max(static_cast<int>(std::lround(topLeft.x)), 0);
    int y0 = std::max(static_cast<int>(std::lround(topLeft.y)), 0);
    int x1 = std::min(static_cast<int>(std::lround(bottomRight.x)), width);
    int y1 = std::min(static_cast<int>(std::lround(bottomRight.y)), height);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace platform
