#include "leaderboard/LeaderboardScroll.h"

#include "leaderboard/LeaderboardsMenu.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/scene/Node.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using platform::Node;

constexpr float kRow = LeaderboardsMenu::kRowHeight;

// A list five rows high at (0, 20), with rows laid out from the container's top as the menu lays them.
class LeaderboardScrollTest : public GameFixture {
  protected:
    // No resources: an empty folder of the test's own.
    LeaderboardScrollTest() : GameFixture({.resources = {}}) {}

    // `leaveOut` names one part the scene lacks: "List Rect", "content" (unset), "Rows Rect", "up" (unset),
    // "Down OpacityGroup".
    void Load(int rowCount, const std::string& leaveOut = "") {
        auto root = std::make_unique<Node>("");
        Node& list = root->CreateChild("List");
        list.localPosition = {0.0f, 20.0f, 0.0f};
        if (leaveOut != "List Rect") {
            list.Add<platform::Rect>().height = 5 * kRow;
        }
        Node& rows = list.CreateChild("Rows");
        if (leaveOut != "Rows Rect") {
            auto& rect = rows.Add<platform::Rect>();
            rect.height = kRow * static_cast<float>(rowCount) + 50.0f;
            rect.pivot = {0.5f, 1.0f};
        }
        for (int i = 0; i < rowCount; ++i) {
            Node& row = rows.CreateChild("Row " + std::to_string(i));
            row.Add<platform::OpacityGroup>();
            row.localPosition.y = -kRow * (static_cast<float>(i) + 0.5f);
        }
        scroll = &list.Add<LeaderboardScroll>();
        scroll->content = leaveOut == "content" ? nullptr : &rows;
        for (const char* name : {"Up", "Down"}) {
            Node& control = root->CreateChild(name);
            if (leaveOut != std::string(name) + " OpacityGroup") {
                control.Add<platform::OpacityGroup>();
            }
        }
        scroll->up = leaveOut == "up" ? nullptr : root->Child("Up");
        scroll->down = root->Child("Down");
        engine->StartScene(std::move(root), "Test");
        Ticks(2);
    }
    // Ticks that each end the input's frame, as the backends do.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            engine->Tick(0.02f);
            engine->input.EndTick();
        }
    }
    // One touch a tick, at a point in units.
    void Touch(platform::TouchPhase phase, float x, float y) {
        const platform::Vec2 pixels = platform::ScreenView(1280, 720).ToPixels({x, y});
        engine->input.touches.push_back({0, phase, pixels, false});
        engine->Tick(0.02f);
        engine->input.EndTick();
    }
    Node& Row(int i) { return *engine->Root().Find("List/Rows/Row " + std::to_string(i)); }
    float Alpha(int i) { return Row(i).Get<platform::OpacityGroup>()->alpha; }
    float Control(const char* name) {
        return engine->Root().Child(name)->Get<platform::OpacityGroup>()->alpha;
    }
    float ListTop() const { return 20.0f + 2.5f * kRow; }

    LeaderboardScroll* scroll = nullptr;
};

TEST_F(LeaderboardScrollTest, RowsStartAtTheTopAndOnlyThoseInsideTheListShow) {
    Load(10);
    EXPECT_FLOAT_EQ(Row(0).WorldPosition().y, ListTop() - kRow / 2);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Alpha(i), i < 5 ? 1.0f : 0.0f) << i;
    }
}

TEST_F(LeaderboardScrollTest, PagesMoveByWholeRowsAndStopAtTheEnds) {
    Load(12);
    scroll->pageRows = 5;
    for (const float expected : {5 * kRow, 7 * kRow, 7 * kRow}) {
        scroll->PageDown();
        Ticks(100);
        EXPECT_FLOAT_EQ(scroll->Offset(), expected);
    }
    EXPECT_EQ(Alpha(6), 0.0f);
    EXPECT_EQ(Alpha(7), 1.0f);
    EXPECT_EQ(Control("Up"), 1.0f);
    EXPECT_LT(Control("Down"), 1.0f); // at the end: faded
    EXPECT_EQ(Alpha(11), 1.0f);
    scroll->PageUp();
    scroll->PageUp();
    Ticks(100);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
    EXPECT_FLOAT_EQ(Row(0).WorldPosition().y, ListTop() - kRow / 2);
}

TEST_F(LeaderboardScrollTest, AFingerDragsTheRowsAndTheyComeToRestOnARow) {
    Load(10);
    Touch(platform::TouchPhase::Began, 0, 0);
    Touch(platform::TouchPhase::Moved, 0, 25);
    EXPECT_FLOAT_EQ(scroll->Offset(), 25.0f);
    Touch(platform::TouchPhase::Moved, 0, 500); // far past the end: held at the last page
    EXPECT_FLOAT_EQ(scroll->Offset(), 5 * kRow);
    Touch(platform::TouchPhase::Moved, 0, 500 - 67);
    Touch(platform::TouchPhase::Ended, 0, 500 - 67);
    Ticks(100);
    EXPECT_FLOAT_EQ(scroll->Offset(), 2 * kRow); // 33 units: the nearest row
}

TEST_F(LeaderboardScrollTest, ShortListsAndTouchesOutsideTheListDoNotScroll) {
    Load(3);
    EXPECT_LT(Control("Up"), 1.0f);
    EXPECT_LT(Control("Down"), 1.0f);
    EXPECT_GT(Control("Down"), 0.0f); // still there to press
    Touch(platform::TouchPhase::Began, 0, 0);
    Touch(platform::TouchPhase::Moved, 0, 60);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
    Touch(platform::TouchPhase::Ended, 0, 60);

    Load(10);
    Touch(platform::TouchPhase::Began, 200, 0); // beside the list
    Touch(platform::TouchPhase::Moved, 200, 60);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
}

// A list missing one part says which and stays off: the page controls and a drag move nothing, and the
// rows stay where they were laid.
TEST_F(LeaderboardScrollTest, AListMissingAPartLogsItAndScrollsNothing) {
    struct Case {
        std::string leaveOut;
        std::string missing;
    };
    const std::vector<Case> cases = {
        {"List Rect", "no Rect on List"},
        {"content", "its field content names no node"},
        {"Rows Rect", "no Rect on List/Rows"},
        {"up", "its field up names no node"},
        {"Down OpacityGroup", "no OpacityGroup on Down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaveOut);
        log.lines.clear();
        Load(10, c.leaveOut);
        const std::string line = "LeaderboardScroll on List is switched off: " + c.missing + "\n";
        EXPECT_EQ(ErrorLines(), line);
        EXPECT_FALSE(scroll->IsEnabled());
        const float rowAt = Row(0).WorldPosition().y;
        scroll->PageDown();
        Touch(platform::TouchPhase::Began, 0.0f, ListTop() - kRow);
        Touch(platform::TouchPhase::Moved, 0.0f, ListTop() + kRow);
        Touch(platform::TouchPhase::Ended, 0.0f, ListTop() + kRow);
        Ticks(30);
        EXPECT_EQ(scroll->Offset(), 0.0f);
        EXPECT_EQ(Row(0).WorldPosition().y, rowAt);
        EXPECT_EQ(ErrorLines(), line);
    }
}

} // namespace
} // namespace velmora::test
