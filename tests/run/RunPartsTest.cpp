// The run's dead menu and spawners each missing one part of their scene: one error line naming it, the
// component off, nothing placed on the road, and the rest of the scene (a marked button beside it) going on.

#include "menus/Mark.h"
#include "menus/StartMenu.h"
#include "run/DeadMenu.h"
#include "run/SpawnEnvironment.h"
#include "run/SpawnTraffic.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/animation/Animation.h"

#include <functional>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

class RunPartsTest : public GameFixture {};

struct Case {
    std::string name;
    // Builds the broken component into the scene and returns it.
    std::function<platform::Component&(platform::Node& root)> build;
    std::string line;
    // Calls the component and checks the outcome.
    std::function<void(platform::Component&)> poke;
};

// Three lanes under "Road", with `unset` (if any) left out of the spawner's list, and `count` of them
// listed.
platform::Component& AddSpawner(platform::Node& root, size_t count, int unset) {
    platform::Node& road = root.CreateChild("Road");
    auto& spawner = road.Add<SpawnTraffic>();
    for (size_t lane = 0; lane < count; ++lane) {
        platform::Node& node = road.CreateChild("Lane " + std::to_string(lane));
        spawner.roadLanes.push_back(static_cast<int>(lane) == unset ? nullptr : &node);
    }
    return spawner;
}

TEST_F(RunPartsTest, AComponentMissingAPartLogsItStaysOffAndTheSceneGoesOn) {
    auto nothingOnTheRoad = [this](platform::Component&) {
        EXPECT_EQ(SpawnTraffic::spawnTraffic, nullptr);
        SpawnTraffic::fullSpawning = true;
        for (int i = 0; i < 4; ++i) {
            SpawnTraffic::Passed();
        }
        Run(3.0f);
        platform::Node& road = *Find("Road");
        for (size_t lane = 0; lane < road.ChildCount(); ++lane) {
            EXPECT_EQ(road.Child(lane)->ChildCount(), 0u) << road.Child(lane)->name;
        }
    };
    const std::vector<Case> cases = {
        {"a dead menu without its animation",
         [](platform::Node& root) -> platform::Component& {
             return root.CreateChild("Dead Menu").Add<DeadMenu>();
         },
         "DeadMenu on Dead Menu is switched off: no Animation on Dead Menu",
         [](platform::Component& c) {
             StartMenu::restarted = true;
             static_cast<DeadMenu&>(c).OpenMenu();
             EXPECT_FALSE(StartMenu::restarted); // on its way back to the main menu
         }},
        {"a spawner listing two lanes",
         [](platform::Node& root) -> platform::Component& { return AddSpawner(root, 2, -1); },
         "SpawnTraffic on Road is switched off: its field roadLanes[2] names no node", nothingOnTheRoad},
        {"a spawner with the middle lane unset",
         [](platform::Node& root) -> platform::Component& { return AddSpawner(root, 3, 1); },
         "SpawnTraffic on Road is switched off: its field roadLanes[1] names no node", nothingOnTheRoad},
        {"scenery with a layer unset",
         [](platform::Node& root) -> platform::Component& {
             platform::Node& scenery = root.CreateChild("Scenery");
             auto& spawner = scenery.Add<SpawnEnvironment>();
             spawner.layOutAtLoad = true;
             spawner.layers = {&scenery.CreateChild("Layer 0"), nullptr};
             return spawner;
         },
         "SpawnEnvironment on Scenery is switched off: its field layers[1] names no node",
         [this](platform::Component& c) {
             static_cast<SpawnEnvironment&>(c).SpawnObjects(0);
             Run(2.0f);
             EXPECT_EQ(Find("Scenery/Layer 0")->ChildCount(), 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        Configure();
        prefs.SetInt("ShopMark", 1);
        platform::Component* broken = nullptr;
        platform::Node* witness = nullptr;
        StartScene([&](platform::Node& root) {
            broken = &c.build(root);
            platform::Node& mark = root.CreateChild("Shop").CreateChild("Mark");
            mark.localScale = {0.0f, 0.0f};
            mark.Add<platform::Animation>().clips = {"Animations/UI/MarkGrow", "Animations/UI/MarkShrink"};
            mark.Add<Mark>();
            witness = &mark;
        });
        EXPECT_EQ(ErrorLines(), c.line + "\n");
        EXPECT_FALSE(broken->IsEnabled());
        c.poke(*broken);
        Run(0.5f);
        EXPECT_FLOAT_EQ(witness->localScale.x, 1.0f); // the marked button beside it still shows its mark
        EXPECT_EQ(ErrorLines(), c.line + "\n");
    }
}

} // namespace
} // namespace velmora::test
