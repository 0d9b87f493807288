#pragma once

#include "platform/engine/Input.h"
#include "platform/scene/Types.h"
#include "platform/ui/Rect.h"

namespace platform {

// Maps the game's units (y up, origin at the screen's centre) onto a screen of any size. The 16:9 safe
// view, 480 x 270 units, is always whole and as large as the screen allows; a screen of another shape
// shows more of the world around it, up to 64:27 wide (640 x 270) or 4:3 tall (480 x 360). Only a screen
// beyond those shapes gets bars, on its long sides.
class ScreenView {
  public:
    static constexpr float kViewWidth = 480.0f;
    static constexpr float kViewHeight = 270.0f;
    static constexpr float kMaxWidth = 640.0f;
    static constexpr float kMaxHeight = 360.0f;

    ScreenView(int pixelWidth, int pixelHeight, SafeArea insets = {});
    // The screen the backend reported for this tick.
    static ScreenView Of(const Input& input) {
        return ScreenView(input.screenWidth, input.screenHeight, input.safeArea);
    }

    int PixelWidth() const { return width; }
    int PixelHeight() const { return height; }
    // Pixels per unit.
    float Scale() const { return scale; }

    // Screen pixels with the origin at the bottom-left and y up (as touches are) to units, and back.
    Vec2 ToUnits(Vec2 pixels) const;
    Vec2 ToPixels(Vec2 units) const;
    // Units to drawing pixels: origin at the top-left, y down.
    Vec2 ToDrawing(Vec2 units) const;

    // The part of the world the screen shows, in units.
    Rect::Box Visible() const { return visible; }
    // What is shown less the platform's safe-area insets: where controls and readouts may go.
    Rect::Box Safe() const { return safe; }

    // The shown area in drawing pixels (top-left origin), rounded to whole pixels: the whole screen
    // unless its shape is beyond the range above.
    struct Area {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    Area Shown() const;

  private:
    int width;
    int height;
    float scale;
    Rect::Box visible;
    Rect::Box safe;
};

} // namespace platform
