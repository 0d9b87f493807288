#include "platform/ui/Anchor.h"
#include "platform/ui/Rect.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::test {
namespace {

// Buttons laid out for the 16:9 view, 10 units in from its edges, each noting its clicks on "Log".
const char* kEdges = R"({"nodes": [
  {"name": "Log", "components": [{"type": "Recorder"}]},
  {"name": "Pause", "position": [220, 115], "components": [
    {"type": "Anchor", "alignment": "top right"}, {"type": "Rect", "width": 20, "height": 20},
    {"type": "Button", "onClick": [{"target": "@Log", "operation": "Note", "arg": "pause"}]}]},
  {"name": "Wallet", "position": [-220, 115], "components": [
    {"type": "Anchor", "alignment": "top left"}, {"type": "Rect", "width": 20, "height": 20}]},
  {"name": "Score", "position": [0, 115], "components": [
    {"type": "Anchor", "alignment": "top"}, {"type": "Rect", "width": 20, "height": 20}]},
  {"name": "Help", "position": [-220, -115], "components": [
    {"type": "Anchor", "alignment": "bottom left"}, {"type": "Rect", "width": 20, "height": 20}]},
  {"name": "Column", "position": [220, 0], "components": [{"type": "Anchor", "alignment": "right"}],
   "children": [{"name": "Button", "position": [0, -40], "components": [{"type": "Rect", "width": 20, "height": 20}]}]},
  {"name": "Backdrop", "position": [-220, 0], "components": [
    {"type": "Anchor", "alignment": "left", "safeArea": false}, {"type": "Rect", "width": 20, "height": 20}]},
  {"name": "Dialog", "components": [{"type": "Rect", "width": 200, "height": 100}]}
]})";

class AnchorTest : public UiTest {
  protected:
    void Screen(int w, int h, SafeArea insets = {}) {
        engine->input.screenWidth = w;
        engine->input.screenHeight = h;
        engine->input.safeArea = insets;
        Idle(); // anchors follow in the tick
    }
    Vec2 Centre(const std::string& path) { return At(path).Get<Rect>()->WorldBox().Center(); }
    // A tap at a point in units, through the pixels of the current screen.
    std::vector<std::string> TapAt(Vec2 units) {
        auto& calls = At("Log").Get<Recorder>()->calls;
        calls.clear();
        Tap(units);
        return calls;
    }
};

TEST_F(AnchorTest, ControlsKeepTheirDistanceToTheirEdgesAndTakeTapsWhereTheyAre) {
    Load(kEdges);
    struct Case {
        const char* shape;
        int w, h;
        SafeArea insets; // pixels
        Vec2 pause, wallet, score, help, column, backdrop;
    };
    const Case cases[] = {
        {"16:9", 1280, 720, {}, {220, 115}, {-220, 115}, {0, 115}, {-220, -115}, {220, -40}, {-220, 0}},
        {"4:3", 1024, 768, {}, {220, 160}, {-220, 160}, {0, 160}, {-220, -160}, {220, -40}, {-220, 0}},
        {"20:9", 2400, 1080, {}, {280, 115}, {-280, 115}, {0, 115}, {-280, -115}, {280, -40}, {-280, 0}},
        {"21:9", 2520, 1080, {}, {295, 115}, {-295, 115}, {0, 115}, {-295, -115}, {295, -40}, {-295, 0}},
        // A notch on the left (132 px, 33 units) and a home bar (84 px, 21 units): controls move in from
        // them, centred ones keep to the middle between them, and a backdrop that ignores the safe area
        // stays at the edge.
        // clang-format off
        {"20:9 notch", 2400, 1080, {132, 0, 0, 84},
         {280, 115}, {-247, 115}, {16.5f, 115}, {-247, -94}, {280, -29.5f}, {-280, 0}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        Screen(c.w, c.h, c.insets);
        for (auto [path, want] : {std::pair{"Pause", c.pause},
                                  {"Wallet", c.wallet},
                                  {"Score", c.score},
                                  {"Help", c.help},
                                  {"Column/Button", c.column},
                                  {"Backdrop", c.backdrop}}) {
            Vec2 at = Centre(path);
            EXPECT_NEAR(at.x, want.x, 0.01f) << path;
            EXPECT_NEAR(at.y, want.y, 0.01f) << path;
        }
        // Dialogs stay centred; the layout never touches a node's own position.
        EXPECT_EQ(Centre("Dialog").x, 0.0f);
        EXPECT_EQ(Centre("Dialog").y, 0.0f);
        EXPECT_EQ(At("Pause").localPosition.x, 220.0f);
        // The tap lands where the button now is, and no longer where the 16:9 layout had it.
        EXPECT_EQ(TapAt(c.pause), std::vector<std::string>{"pause"});
        if (c.pause.x != 220.0f || c.pause.y != 115.0f) {
            EXPECT_TRUE(TapAt({220, 115}).empty());
        }
    }
}

TEST_F(AnchorTest, MovingTheNodeKeepsTheShiftAndAnAnchorThatIsOffGivesItBack) {
    Load(kEdges);
    Screen(2400, 1080);
    Node& pause = At("Pause");
    // As an animation would: the node slides in, and stays anchored on its way.
    pause.localPosition.y = 150.0f;
    EXPECT_NEAR(Centre("Pause").x, 280.0f, 0.01f);
    EXPECT_NEAR(Centre("Pause").y, 150.0f, 0.01f);
    // Placing it in world units places it there.
    pause.SetWorldPosition({270.0f, 100.0f, 0.0f});
    EXPECT_NEAR(Centre("Pause").x, 270.0f, 0.01f);
    EXPECT_NEAR(pause.localPosition.x, 210.0f, 0.01f);
    pause.localPosition = {220.0f, 115.0f, 0.0f};
    // Off: the 16:9 layout again; on: anchored at once.
    pause.Get<Anchor>()->SetEnabled(false);
    EXPECT_NEAR(Centre("Pause").x, 220.0f, 0.01f);
    pause.Get<Anchor>()->SetEnabled(true);
    EXPECT_NEAR(Centre("Pause").x, 280.0f, 0.01f);
    // A window made smaller again takes the shift back in its next tick.
    Screen(1280, 720);
    EXPECT_NEAR(Centre("Pause").x, 220.0f, 0.01f);
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
}

} // namespace
} // namespace platform::test
