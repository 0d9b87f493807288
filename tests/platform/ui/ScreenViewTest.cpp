#include "platform/ui/ScreenView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::test {
namespace {

TEST(ScreenView, ShowsTheWholeSafeViewAndMoreWorldOnOtherShapes) {
    struct Case {
        const char* shape;
        int w, h;
        float scale;
        Vec2 visible; // half the shown world, in units
        ScreenView::Area shown;
    };
    const Case cases[] = {
        {"16:9", 1280, 720, 1280.0f / 480.0f, {240, 135}, {0, 0, 1280, 720}},
        {"16:9 small", 480, 270, 1.0f, {240, 135}, {0, 0, 480, 270}},
        {"16:9 odd", 1281, 721, 1281.0f / 480.0f, {240, 135.09f}, {0, 0, 1281, 721}},
        {"4:3 tablet", 1024, 768, 1024.0f / 480.0f, {240, 180}, {0, 0, 1024, 768}},
        {"19.5:9 phone", 2340, 1080, 4.0f, {292.5f, 135}, {0, 0, 2340, 1080}},
        {"20:9 phone", 2400, 1080, 4.0f, {300, 135}, {0, 0, 2400, 1080}},
        {"20:9 small", 1560, 702, 702.0f / 270.0f, {300, 135}, {0, 0, 1560, 702}},
        {"21:9", 2520, 1080, 4.0f, {315, 135}, {0, 0, 2520, 1080}},
        {"64:27", 2560, 1080, 4.0f, {320, 135}, {0, 0, 2560, 1080}},
        // Beyond the range: bars on the long sides only.
        {"32:9", 3840, 1080, 4.0f, {320, 135}, {640, 0, 2560, 1080}},
        {"square", 960, 960, 2.0f, {240, 180}, {0, 120, 960, 720}},
        {"sliver", 3, 1, 1.0f / 270.0f, {320, 135}, {0, 0, 3, 1}},
    };
    for (const auto& c : cases) {
        ScreenView view(c.w, c.h);
        EXPECT_FLOAT_EQ(view.Scale(), c.scale) << c.shape;
        Rect::Box v = view.Visible();
        EXPECT_NEAR(v.right, c.visible.x, 0.01f) << c.shape;
        EXPECT_NEAR(v.top, c.visible.y, 0.01f) << c.shape;
        EXPECT_FLOAT_EQ(v.left, -v.right) << c.shape;
        EXPECT_FLOAT_EQ(v.bottom, -v.top) << c.shape;
        // The safe view is always whole; without insets the safe area is all that is shown.
        EXPECT_TRUE(v.right >= 240.0f - 1e-3f && v.top >= 135.0f - 1e-3f) << c.shape;
        Rect::Box s = view.Safe();
        EXPECT_TRUE(s.left == v.left && s.right == v.right && s.top == v.top && s.bottom == v.bottom)
            << c.shape;
        ScreenView::Area a = view.Shown();
        EXPECT_NEAR(a.x, c.shown.x, 1) << c.shape;
        EXPECT_NEAR(a.y, c.shown.y, 1) << c.shape;
        EXPECT_NEAR(a.w, c.shown.w, 1) << c.shape;
        EXPECT_NEAR(a.h, c.shown.h, 1) << c.shape;

        // The view's centre is the screen's centre; points map to pixels and back.
        Vec2 centre = view.ToPixels({0, 0});
        EXPECT_FLOAT_EQ(centre.x, c.w * 0.5f);
        EXPECT_FLOAT_EQ(centre.y, c.h * 0.5f);
        for (Vec2 u : {Vec2{-240, -135}, Vec2{240, 135}, Vec2{17.25f, -99.5f}, Vec2{-1000, 400}}) {
            Vec2 p = view.ToPixels(u);
            Vec2 back = view.ToUnits(p);
            EXPECT_NEAR(back.x, u.x, 1e-3f);
            EXPECT_NEAR(back.y, u.y, 1e-3f);
            // Drawing pixels are the same pixels counted from the top.
            Vec2 d = view.ToDrawing(u);
            EXPECT_FLOAT_EQ(d.x, p.x);
            EXPECT_FLOAT_EQ(d.y, static_cast<float>(c.h) - p.y);
        }
    }
    // Touch pixels (y up) at the bottom-left corner of a 1280 x 720 screen are the view's corner, and on
    // a 20:9 phone the corner of the wider world.
    Vec2 corner = ScreenView(1280, 720).ToUnits({0, 0});
    EXPECT_FLOAT_EQ(corner.x, -240.0f);
    EXPECT_FLOAT_EQ(corner.y, -135.0f);
    corner = ScreenView(2400, 1080).ToUnits({0, 0});
    EXPECT_FLOAT_EQ(corner.x, -300.0f);
    EXPECT_FLOAT_EQ(corner.y, -135.0f);
    // A zero-sized window never divides by zero.
    Vec2 any = ScreenView(0, 0).ToUnits({5, 5});
    EXPECT_TRUE(std::isfinite(any.x) && std::isfinite(any.y));
}

TEST(ScreenView, TheSafeAreaKeepsClearOfTheInsets) {
    struct Case {
        const char* what;
        int w, h;
        SafeArea insets; // pixels
        Rect::Box safe;  // units
    };
    const Case cases[] = {
        // A 20:9 phone held with its notch on the left (4 px a unit): 132 px are 33 units.
        {"notch left", 2400, 1080, {132, 0, 0, 0}, {-267, -135, 300, 135}},
        {"notch and home bar", 2400, 1080, {132, 0, 132, 84}, {-267, -114, 267, 135}},
        // A 16:9 screen with insets: the safe area shrinks inside the safe view.
        {"16:9 with insets", 1280, 720, {40, 20, 0, 0}, {-225, -135, 240, 127.5f}},
        // Bars are outside the shown world; insets no wider than them change nothing.
        {"32:9 inset within the bars", 3840, 1080, {300, 0, 0, 0}, {-320, -135, 320, 135}},
        {"32:9 inset past the bars", 3840, 1080, {700, 0, 0, 0}, {-305, -135, 320, 135}},
        // Insets that meet leave a line at their middle, never a box turned inside out.
        {"all covered", 400, 300, {300, 0, 300, 0}, {0, -180, 0, 180}},
        {"negative insets count as none", 1280, 720, {-50, -50, -50, -50}, {-240, -135, 240, 135}},
    };
    for (const auto& c : cases) {
        Rect::Box s = ScreenView(c.w, c.h, c.insets).Safe();
        EXPECT_NEAR(s.left, c.safe.left, 0.01f) << c.what;
        EXPECT_NEAR(s.bottom, c.safe.bottom, 0.01f) << c.what;
        EXPECT_NEAR(s.right, c.safe.right, 0.01f) << c.what;
        EXPECT_NEAR(s.top, c.safe.top, 0.01f) << c.what;
    }
    // Insets never move the view itself: the same pixel is the same unit with or without them.
    Input input;
    input.screenWidth = 2400;
    input.screenHeight = 1080;
    input.safeArea = {132, 0, 132, 84};
    Vec2 u = ScreenView::Of(input).ToUnits({1700, 300});
    Vec2 plain = ScreenView(2400, 1080).ToUnits({1700, 300});
    EXPECT_FLOAT_EQ(u.x, plain.x);
    EXPECT_FLOAT_EQ(u.y, plain.y);
}

} // namespace
} // namespace platform::test
