/*
 * Converts between screen and view coordinates with one scale and the screen's centre, where the
 * view's origin lies. ToDrawing differs from ToPixels only in the sign of y, and View sends two
 * opposite corners through it.
 */
#include "platform/ui/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Sizes are raised to at least 1, so the scale stays above zero and ToUnits can divide by it. A
// 1000 x 540 screen gives min(2.08, 2) = 2.
Letterbox::Letterbox(int pixelWidth, int pixelHeight)
    : width(std::max(pixelWidth, 1)), height(std::max(pixelHeight, 1)),
      scale(std::min(static_cast<float>(width) / kViewWidth, static_cast<float>(height) / kViewHeight)) {}

Vec2 Letterbox::ToUnits(Vec2 pixels) const {
    return {(pixels.x - static_cast<float>(width) * 0.5f) / scale,
            (pixels.y - static_cast<float>(height) * 0.5f) / scale};
}

Vec2 Letterbox::ToPixels(Vec2 units) const {
    return {static_cast<float>(width) * 0.5f + units.x * scale,
            static_cast<float>(height) * 0.5f + units.y * scale};
}

Vec2 Letterbox::ToDrawing(Vec2 units) const {
    return {static_cast<float>(width) * 0.5f + units.x * scale,
            static_cast<float>(height) * 0.5f - units.y * scale};
}

Letterbox::Area Letterbox::View() const {
    Vec2 topLeft = ToDrawing({-kViewWidth * 0.5f, kViewHeight * 0.5f});
    Vec2 bottomRight = ToDrawing({kViewWidth * 0.5f, -kViewHeight * 0.5f});
    // Edges are rounded before subtracting, so position and size agree: at 1000 x 540, x runs from
    // 20 to 980 and w is 960.
    int x0 = static_cast<int>(std::lround(topLeft.x));
    int y0 = static_cast<int>(std::lround(topLeft.y));
    int x1 = static_cast<int>(std::lround(bottomRight.x));
    int y1 = static_cast<int>(std::lround(bottomRight.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace platform
