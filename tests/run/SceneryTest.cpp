#include "run/Environment.h"
#include "run/Line.h"
#include "run/PlayerController.h"
#include "run/SpawnEnvironment.h"
#include "run/Wind.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/scene/Node.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using platform::Node;
using platform::test::Calls;

constexpr float kStep = 0.02f;

// The engine on a resources folder of the test's own, ticked one physics step at a time.
class SceneryTest : public GameFixture {
  protected:
    SceneryTest() : GameFixture({.resources = {}, .seed = 7, .fixedStep = kStep}) { frame = kStep; }

    void SetUp() override {
        GameFixture::SetUp();
        std::filesystem::create_directories(dir / "Scenes");
        std::filesystem::create_directories(dir / "Game/Prefab/Environment");
        std::filesystem::create_directories(dir / "Game/Prefab/Winds");
        PlayerController::staticSpeed = 10.0f;
    }
};

// A small tree (one template, layer "Layer (0)") and a stand-in hand-over node.
constexpr const char* kTree = R"j({"name": "Tree", "position": [280, 40],
    "components": [{"type": "Environment"}, {"type": "Probe", "label": "tree"}]})j";

TEST_F(SceneryTest, CrossingTimesAtSpeedTenFollowTheFactors) {
    struct Case {
        const char* kind;
        float factor;
        float drop;
    };
    const Case cases[] = {{"small scenery", 0.1f, 82.0f},
                          {"large scenery", 0.077f, 106.0f},
                          {"lane marking", 0.065f, 125.36f},
                          {"wind streak", 0.2f, 82.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Node& parent = engine->Root().CreateChild(c.kind);
        Node& object = parent.CreateChild("Object");
        object.localPosition = {300.0f, 20.0f, 0.0f};
        const std::string kind = c.kind;
        if (kind == "small scenery" || kind == "large scenery") {
            object.Add<Environment>().large = kind == "large scenery";
        } else if (kind == "lane marking") {
            object.Add<Line>();
        } else {
            object.Add<Wind>();
        }
        Tick(1); // OnStart, then the first step
        const float startX = 300.0f;
        const float startY = object.localPosition.y + c.drop * kStep * 10.0f * c.factor;
        // Count the steps that move it towards the end, until it deactivates or starts over.
        int moving = 1;
        platform::Vec3 last = object.localPosition;
        for (int i = 0; i < 1000 && object.ActiveSelf(); ++i) {
            Tick(1);
            if (object.localPosition.x > last.x) {
                break;
            }
            moving += object.localPosition.x < last.x ? 1 : 0;
            if (object.ActiveSelf()) {
                last = object.localPosition;
            }
        }
        EXPECT_NEAR(moving * kStep, 1.0f / (c.factor * 10.0f), kStep + 1e-4f);
        EXPECT_NEAR(last.x, -startX, 1e-3f);
        EXPECT_NEAR(last.y, startY - c.drop, 1e-3f);
        if (kind == "lane marking") {
            EXPECT_TRUE(object.ActiveSelf()); // starts over from its start point
            EXPECT_NEAR(object.localPosition.x, startX - 2 * startX * kStep * 10.0f * c.factor, 1e-2f);
            EXPECT_NEAR(object.localPosition.y, startY - c.drop * kStep * 10.0f * c.factor, 1e-2f);
        } else {
            EXPECT_FALSE(object.ActiveSelf());
            if (kind == "wind streak") { // back at its start, with a height from -100 to 100
                EXPECT_EQ(object.localPosition.x, startX);
                EXPECT_NEAR(object.localPosition.y, startY, 1e-3f);
                EXPECT_GE(startY, -100.0f);
                EXPECT_LE(startY, 100.0f);
            } else {
                EXPECT_EQ(object.localPosition, last); // it waits where it ended
            }
        }
        parent.Remove();
        Tick(1);
    }
}

TEST_F(SceneryTest, NothingMovesAtRoadSpeedZeroAndReactivatedSceneryRestartsItsFirstPath) {
    Node& layer = engine->Root().CreateChild("Layer (0)");
    Node& tree = layer.CreateChild("Tree");
    tree.localPosition = {280.0f, 40.0f, 0.0f};
    tree.Add<Environment>();
    PlayerController::staticSpeed = 0.0f;
    Tick(100);
    EXPECT_EQ(tree.localPosition, (platform::Vec3{280.0f, 40.0f, 0.0f}));

    PlayerController::staticSpeed = 10.0f;
    Tick(52);
    ASSERT_FALSE(tree.ActiveSelf());
    tree.localPosition = {0.0f, 0.0f, 0.0f}; // wherever it is, its path stays the first one
    tree.SetActive(true);
    Tick(1);
    EXPECT_NEAR(tree.localPosition.x, 280.0f - 560.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(tree.localPosition.y, 40.0f - 82.0f * 0.02f, 1e-3f);
}

TEST_F(SceneryTest, SecondLaneMarkingStartsWhenTheFirstCrossesTheMiddle) {
    Node& pair = engine->Root().CreateChild("Lines");
    Node& a = pair.CreateChild("Line A");
    Node& b = pair.CreateChild("Line B");
    a.localPosition = b.localPosition = {458.0f, 60.0f, 0.0f};
    a.Add<Line>();
    b.Add<Line>();
    b.SetActive(false);

    int steps = 0;
    float lastAx = a.localPosition.x;
    while (!b.ActiveSelf() && steps < 200) {
        lastAx = a.localPosition.x;
        Tick(1);
        ++steps;
    }
    ASSERT_TRUE(b.ActiveSelf());
    EXPECT_LE(lastAx, 0.21f);                // a had crossed x 0.21 at the start of that step
    EXPECT_GT(lastAx, -458.0f * 0.013f * 2); // and had not gone further than one step past it
    EXPECT_NEAR(steps * kStep, 0.5f / (0.065f * 10.0f), 2 * kStep);

    // From here on the two loop a fixed distance apart.
    Tick(3);
    const float gap = a.localPosition.x - b.localPosition.x;
    Tick(20);
    EXPECT_NEAR(a.localPosition.x - b.localPosition.x, gap, 1e-2f);
}

class SpawnEnvironmentTest : public SceneryTest {
  protected:
    void Load(const std::string& layers) {
        Write("Scenes/Scenery.json", R"j({"nodes": [{"name": "Scenery", "components": [
            {"type": "SpawnEnvironment", "layers": )j" +
                                         layers + R"j(}], "children": [
            {"name": "Layer (0)"}, {"name": "Layer (1)"}, {"name": "Layer (2)"}]}]})j");
        engine->LoadSceneNow("Scenery");
    }
    int ActiveIn(const std::string& layer) {
        Node& n = At("Scenery/" + layer);
        int active = 0;
        for (size_t i = 0; i < n.ChildCount(); ++i) {
            active += n.Child(i)->ActiveSelf() ? 1 : 0;
        }
        return active;
    }
    SpawnEnvironment& Spawner() { return *At("Scenery").Get<SpawnEnvironment>(); }
};

TEST_F(SpawnEnvironmentTest, CopiesEveryTemplateIntoEveryLayerAndSpawnsOnePerLayer) {
    Write("Game/Prefab/Environment/A.json", R"j({"name": "Bush", "position": [280, 30]})j");
    Write("Game/Prefab/Environment/B.json", R"j({"name": "House", "position": [300, 50]})j");
    Write("Game/Prefab/Environment/C.json", kTree);
    Load(R"j(["@Scenery/Layer (0)", "@Scenery/Layer (1)"])j");
    PlayerController::staticSpeed = 0.0f;
    Tick(1);
    for (const char* layer : {"Layer (0)", "Layer (1)"}) {
        Node& n = At(std::string("Scenery/") + layer);
        ASSERT_EQ(n.ChildCount(), 3u);
        EXPECT_EQ(n.Child(0)->name, "Bush");
        EXPECT_EQ(n.Child(1)->name, "House");
        EXPECT_EQ(n.Child(2)->name, "Tree");
    }
    EXPECT_EQ(At("Scenery/Layer (2)").ChildCount(), 0u);
    EXPECT_FALSE(engine->resources.Template("Game/Prefab/Environment/A").ActiveSelf());
    EXPECT_EQ(ActiveIn("Layer (0)") + ActiveIn("Layer (1)"), 0);

    Tick(26); // the spawn waits 0 to 0.5 s
    EXPECT_EQ(ActiveIn("Layer (0)"), 1);
    EXPECT_EQ(ActiveIn("Layer (1)"), 1);
    Tick(100); // nothing else spawns without a hand-over
    EXPECT_EQ(ActiveIn("Layer (0)"), 1);
    EXPECT_EQ(ActiveIn("Layer (1)"), 1);
}

TEST_F(SpawnEnvironmentTest, LayerWithNoFreeCopyPlacesNothingInThatSpawn) {
    Write("Game/Prefab/Environment/C.json", kTree);
    Load(R"j(["@Scenery/Layer (0)"])j");
    PlayerController::staticSpeed = 0.0f; // the one copy stays on the road
    Tick(27);
    ASSERT_EQ(ActiveIn("Layer (0)"), 1);
    Spawner().SpawnObjects(0);
    Spawner().SpawnObjects(0);
    Tick(27); // both spawns end without placing anything
    EXPECT_EQ(ActiveIn("Layer (0)"), 1);
    EXPECT_EQ(engine->scheduler.Count(), 0u);

    // Once the copy is back in the pool, the next spawn places it again.
    PlayerController::staticSpeed = 10.0f;
    Tick(52);
    ASSERT_EQ(ActiveIn("Layer (0)"), 0);
    Spawner().SpawnObjects(0);
    Tick(27);
    EXPECT_EQ(ActiveIn("Layer (0)"), 1);

    // A request for a layer the spawner does not have is logged and ignored.
    Spawner().SpawnObjects(3);
    EXPECT_EQ(engine->scheduler.Count(), 0u);
    ASSERT_FALSE(log.Texts().empty());
    EXPECT_NE(log.Texts().back().find("no layer 3"), std::string::npos);
}

TEST_F(SpawnEnvironmentTest, LeavingAHandOverNodeSpawnsIntoTheLayerNamedByTheDigit) {
    for (const char* name : {"A", "B", "C"}) {
        Write(std::string("Game/Prefab/Environment/") + name + ".json",
              std::string(R"j({"name": ")j") + name + R"j(", "position": [280, 40], "components": [
                  {"type": "Environment"}, {"type": "Collider", "size": [40, 40]}]})j");
    }
    // The list order is the reverse of the names: the digit, not the list, picks the layer. "Layer (1)"
    // lies far away, so only the copies in "Layer (0)" meet its hand-over node; the rock is no hand-over.
    Write("Scenes/Scenery.json", R"j({"nodes": [{"name": "Scenery", "components": [
        {"type": "SpawnEnvironment", "layers": ["@Scenery/Layer (1)", "@Scenery/Layer (0)"]}], "children": [
        {"name": "Layer (0)", "children": [{"name": "Environment Hand-over", "position": [280, 40],
            "components": [{"type": "Collider", "size": [20, 20]}]}]},
        {"name": "Layer (1)", "position": [0, 1000], "children": [{"name": "Rock", "position": [280, 40],
            "components": [{"type": "Collider", "size": [20, 20]}]}]}]}]})j");
    engine->LoadSceneNow("Scenery");
    Node& near = At("Scenery/Layer (0)");
    Node& far = At("Scenery/Layer (1)");
    std::vector<int> nearActivations(4, 0);
    std::vector<int> farActivations(4, 0);
    for (int i = 0; i < 150; ++i) { // 3 s at speed 10: every object crosses in 1 s
        std::vector<bool> nearBefore, farBefore;
        for (size_t k = 1; k < 4; ++k) {
            nearBefore.push_back(near.Child(k) != nullptr && near.Child(k)->ActiveSelf());
            farBefore.push_back(far.Child(k) != nullptr && far.Child(k)->ActiveSelf());
        }
        Tick(1);
        for (size_t k = 1; k < 4; ++k) {
            nearActivations[k] += !nearBefore[k - 1] && near.Child(k)->ActiveSelf() ? 1 : 0;
            farActivations[k] += !farBefore[k - 1] && far.Child(k)->ActiveSelf() ? 1 : 0;
        }
    }
    auto total = [](const std::vector<int>& v) { return v[1] + v[2] + v[3]; };
    EXPECT_EQ(total(nearActivations), 1); // its own first spawn only
    EXPECT_EQ(total(farActivations), 2);  // its first spawn, then the hand-over from "Layer (0)"
}

class SpawnWindTest : public SceneryTest {
  protected:
    void SetUp() override {
        SceneryTest::SetUp();
        for (const char* name : {"A", "B", "C"}) {
            Write(std::string("Game/Prefab/Winds/") + name + ".json",
                  std::string(R"j({"name": ")j") + name + R"j(", "position": [300, 0], "components": [
                      {"type": "Wind"}, {"type": "Probe", "label": "wind"}]})j");
        }
        Write("Scenes/Wind.json",
              R"j({"nodes": [{"name": "Winds", "components": [{"type": "SpawnWind"}]}]})j");
        engine->LoadSceneNow("Wind");
    }
    int Activations() { return static_cast<int>(std::count(Calls().begin(), Calls().end(), "wind:Enable")); }
};

TEST_F(SpawnWindTest, WavesOfUpToTwoStreaksFollowEveryTwoSeconds) {
    Node& root = At("Winds");
    Tick(1);
    ASSERT_EQ(root.ChildCount(), 3u);
    EXPECT_EQ(Activations(), 0);
    Tick(99); // the first wave starts after 2 s
    EXPECT_EQ(Activations(), 0);
    // A wave lasts 2 s plus up to two waits of at most 1.5 s: 60 s hold 12 to 30 waves, of 0 to 2 streaks.
    std::vector<int> at;         // steps at which a streak came on
    std::set<std::string> shown; // which streaks did
    for (int step = 100; step < 3100; ++step) {
        const int before = Activations();
        std::vector<bool> active;
        for (size_t k = 0; k < root.ChildCount(); ++k) {
            active.push_back(root.Child(k)->ActiveSelf());
        }
        Tick(1);
        for (int n = before; n < Activations(); ++n) {
            at.push_back(step);
        }
        for (size_t k = 0; k < root.ChildCount(); ++k) {
            if (!active[k] && root.Child(k)->ActiveSelf()) {
                shown.insert(root.Child(k)->name);
            }
        }
    }
    ASSERT_GE(at.size(), 3u);
    EXPECT_GE(at.size(), 4u); // a third of the fewest waves bring a streak at least
    EXPECT_LE(at.size(), 40u);
    EXPECT_GE(at.front(), 100); // nothing before the first wave's 2 s
    for (size_t i = 2; i < at.size(); ++i) {
        // Two streaks at most in a wave, and the next wave waits 2 s: never three within 2 s.
        EXPECT_GE(at[i] - at[i - 2], 100) << "activations " << i - 2 << " to " << i;
    }
    EXPECT_EQ(shown, (std::set<std::string>{"A", "B", "C"})); // the streak is drawn at random
}

TEST_F(SpawnWindTest, AtRoadSpeedZeroStreaksAreActivatedButHoldTheirPlace) {
    PlayerController::staticSpeed = 0.0f;
    Node& root = At("Winds");
    Tick(3000);
    // Each copy is activated once and never ends its path, so later draws skip it.
    EXPECT_EQ(Activations(), 3);
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        EXPECT_TRUE(root.Child(i)->ActiveSelf());
        EXPECT_EQ(root.Child(i)->localPosition.x, 300.0f);
    }
}

} // namespace
} // namespace velmora::test
