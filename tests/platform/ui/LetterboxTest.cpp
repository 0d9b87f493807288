#include "platform/ui/Letterbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::test {
namespace {

TEST(Letterbox, MapsPixelsToUnitsAndBackForAnyWindowShape) {
    struct Case {
        int w, h;
        float scale;
        Letterbox::Area view;
    };
    const Case cases[] = {
        {1280, 720, 1280.0f / 480.0f, {0, 0, 1280, 720}},
        {480, 270, 1.0f, {0, 0, 480, 270}},
        {1000, 720, 1000.0f / 480.0f, {0, 79, 1000, 563}}, // bars top and bottom (720 - 562.5) / 2
        {1281, 721, 1281.0f / 480.0f, {0, 0, 1281, 721}},  // odd sizes: 16:9 within a pixel
        {1001, 333, 333.0f / 270.0f, {204, 0, 592, 333}},  // bars left and right
        {3, 1, 1.0f / 270.0f, {1, 0, 2, 1}},
    };
    for (const auto& c : cases) {
        Letterbox box(c.w, c.h);
        EXPECT_FLOAT_EQ(box.Scale(), c.scale) << c.w << "x" << c.h;
        Letterbox::Area a = box.View();
        EXPECT_NEAR(a.x, c.view.x, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(a.y, c.view.y, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(a.w, c.view.w, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(a.h, c.view.h, 1) << c.w << "x" << c.h;

        // The view's centre is the screen's centre; its corners land on the view's edges.
        Vec2 centre = box.ToPixels({0, 0});
        EXPECT_FLOAT_EQ(centre.x, c.w * 0.5f);
        EXPECT_FLOAT_EQ(centre.y, c.h * 0.5f);
        for (Vec2 u : {Vec2{-240, -135}, Vec2{240, 135}, Vec2{17.25f, -99.5f}, Vec2{-1000, 400}}) {
            Vec2 p = box.ToPixels(u);
            Vec2 back = box.ToUnits(p);
            EXPECT_NEAR(back.x, u.x, 1e-3f);
            EXPECT_NEAR(back.y, u.y, 1e-3f);
            // Drawing pixels are the same pixels counted from the top.
            Vec2 d = box.ToDrawing(u);
            EXPECT_FLOAT_EQ(d.x, p.x);
            EXPECT_FLOAT_EQ(d.y, static_cast<float>(c.h) - p.y);
        }
    }
    // Touch pixels (y up) at the bottom-left corner of a 1280 x 720 screen are the view's corner.
    Vec2 corner = Letterbox(1280, 720).ToUnits({0, 0});
    EXPECT_FLOAT_EQ(corner.x, -240.0f);
    EXPECT_FLOAT_EQ(corner.y, -135.0f);
    // A zero-sized window never divides by zero.
    Vec2 any = Letterbox(0, 0).ToUnits({5, 5});
    EXPECT_TRUE(std::isfinite(any.x) && std::isfinite(any.y));
}

} // namespace
} // namespace platform::test
