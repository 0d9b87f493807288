#include "platform/ui/EdgeFade.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::test {
namespace {

TEST(EdgeFade, FadesAtThePathsEndsOnlyWhereTheScreenShowsThem) {
    EdgeFade fade; // a path from x = 300 to -300, fading over its last 50 units
    struct Case {
        float x;
        float visible; // half the shown width
        float alpha;
    };
    const Case cases[] = {
        // 16:9 shows 240 either side: the fading stretch is out of sight, nothing changes.
        {300, 240, 1},
        {270, 240, 1},
        {-300, 240, 1},
        // 20:9 and 21:9: nothing at the ends, whole from 50 units in.
        {300, 300, 0},
        {-300, 300, 0},
        {275, 300, 0.5f},
        {-262.5f, 315, 0.75f},
        {250, 315, 1},
        {0, 320, 1},
        {320, 320, 0}, // past the end
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(fade.AlphaAt(c.x, c.visible), c.alpha) << c.x << " on " << c.visible;
    }
}

class EdgeFadeTest : public UiTest {};

TEST_F(EdgeFadeTest, AnObjectComesInFromNothingOnAWideScreenAndIsDrawnWholeOnA169One) {
    Load(R"({"nodes": [
      {"name": "Lane", "position": [0, 45], "children": [
        {"name": "Car", "position": [300, 0], "components": [{"type": "Image"}, {"type": "EdgeFade"}]}]}]})");
    Node& car = At("Lane/Car");
    engine->input.screenWidth = 2400; // 20:9
    engine->input.screenHeight = 1080;
    Idle();
    EXPECT_FLOAT_EQ(OpacityGroup::EffectiveAlpha(car), 0.0f);
    car.localPosition.x = 260.0f;
    Idle();
    EXPECT_FLOAT_EQ(OpacityGroup::EffectiveAlpha(car), 0.8f);
    engine->input.screenWidth = 1280;
    engine->input.screenHeight = 720;
    car.localPosition.x = 300.0f;
    Idle();
    EXPECT_FLOAT_EQ(OpacityGroup::EffectiveAlpha(car), 1.0f);
}

} // namespace
} // namespace platform::test
