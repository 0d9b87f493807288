#pragma once

#include "platform/scene/Types.h"

namespace platform {

// Maps the game's 16:9 view (480 x 270 units, y up, origin at the centre) onto a screen of any size:
// scaled to fit and centred, with bars on the sides or at the top and bottom.
class Letterbox {
  public:
    static constexpr float kViewWidth = 480.0f;
    static constexpr float kViewHeight = 270.0f;

    Letterbox(int pixelWidth, int pixelHeight);

    int PixelWidth() const { return width; }
    int PixelHeight() const { return height; }
    // Pixels per unit.
    float Scale() const { return scale; }

    // Screen pixels with the origin at the bottom-left and y up (as touches are) to units, and back.
    Vec2 ToUnits(Vec2 pixels) const;
    Vec2 ToPixels(Vec2 units) const;
    // Units to drawing pixels: origin at the top-left, y down.
    Vec2 ToDrawing(Vec2 units) const;

    // The view's area in drawing pixels (top-left origin), rounded to whole pixels.
    struct Area {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    Area View() const;

  private:
    int width;
    int height;
    float scale;
};

} // namespace platform
