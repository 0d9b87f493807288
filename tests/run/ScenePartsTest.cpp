#include "run/Environment.h"
#include "run/PlayerController.h"
#include "run/Wind.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/services/Random.h"
#include "platform/ui/Image.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using platform::Node;

// The scenery, lane markings and wind as the game's scene includes them, with the authored templates.
class ScenePartsTest : public GameFixture {
  protected:
    ScenePartsTest() : GameFixture({.resources = kResources, .seed = 5}) { frame = 0.02f; }

    void SetUp() override {
        GameFixture::SetUp();
        PlayerController::staticSpeed = 10.0f;
        auto root = std::make_unique<Node>("");
        for (const char* part :
             {"Game/Scene/Scenery", "Game/Scene/LaneMarkings", "Game/Scene/SceneryNear", "Game/Scene/Wind"}) {
            platform::Instantiate(engine->resources.Template(part), *root);
        }
        engine->StartScene(std::move(root), "Parts");
    }
    // A sprite's own size, from its SVG's width and height.
    platform::Vec2 SpriteSize(const Node& node) {
        std::ifstream in(engine->resources.Root() / node.Get<platform::Image>()->sprite);
        std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m;
        EXPECT_TRUE(
            std::regex_search(svg, m, std::regex(R"re(<svg[^>]* width="([0-9.]+)" height="([0-9.]+)")re")));
        return m.empty() ? platform::Vec2{} : platform::Vec2{std::stof(m[1]), std::stof(m[2])};
    }
    bool SpriteExists(const Node& node) {
        auto* image = node.Get<platform::Image>();
        return image != nullptr && std::filesystem::is_regular_file(engine->resources.Root() / image->sprite);
    }
    // The layer nodes of both scenery roots.
    std::vector<Node*> Layers() {
        return {engine->Root().Find("Scenery/Layer (0)"), engine->Root().Find("Scenery/Layer (1)"),
                engine->Root().Find("Scenery Near/Layer (0)"), engine->Root().Find("Scenery Near/Layer (1)")};
    }
};

TEST_F(ScenePartsTest, TemplatesCarryTheirComponentsAndArt) {
    std::vector<Node*> environments = engine->resources.LoadAll("Game/Prefab/Environment");
    ASSERT_GE(environments.size(), 8u);
    int large = 0;
    for (Node* t : environments) {
        SCOPED_TRACE(t->name);
        ASSERT_NE(t->Get<Environment>(), nullptr);
        EXPECT_NE(t->Get<platform::Collider>(), nullptr);
        EXPECT_TRUE(SpriteExists(*t));
        EXPECT_EQ(t->name.find("Environment"), std::string::npos); // would count as a hand-over node
        large += t->Get<Environment>()->large ? 1 : 0;
    }
    EXPECT_GT(large, 0);
    EXPECT_LT(large, static_cast<int>(environments.size()));

    std::vector<Node*> winds = engine->resources.LoadAll("Game/Prefab/Winds");
    ASSERT_GE(winds.size(), 3u);
    for (Node* t : winds) {
        EXPECT_NE(t->Get<Wind>(), nullptr) << t->name;
        EXPECT_TRUE(SpriteExists(*t)) << t->name;
    }
    EXPECT_TRUE(SpriteExists(*engine->Root().Find("Lane Markings/Line A/Upper")));
    for (Node* layer : Layers()) {
        ASSERT_NE(layer, nullptr);
        EXPECT_GE(layer->name.size(), 8u);
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(layer->name[7]))) << layer->name;
    }
}

// Every layer keeps handing over to itself, and a copy only ever meets its own layer's hand-over node (a
// copy leaving another layer's node would spawn extra objects into its own).
TEST_F(ScenePartsTest, EveryLayerKeepsSpawningThroughItsOwnHandOverOnly) {
    std::vector<Node*> layers = Layers();
    std::map<Node*, int> spawns;
    std::map<Node*, bool> wasActive;
    for (int step = 0; step < 1500; ++step) { // 30 s
        Tick(1);
        for (Node* layer : layers) {
            for (size_t i = 0; i < layer->ChildCount(); ++i) {
                Node* copy = layer->Child(i);
                if (copy->Get<Environment>() == nullptr) {
                    continue; // a hand-over node
                }
                if (copy->ActiveSelf() && !wasActive[copy]) {
                    ++spawns[layer];
                }
                wasActive[copy] = copy->ActiveSelf();
                if (!copy->ActiveSelf()) {
                    continue;
                }
                auto box = copy->Get<platform::Collider>()->WorldBox();
                for (Node* other : layers) {
                    for (size_t k = 0; other != layer && k < other->ChildCount(); ++k) {
                        Node* handOver = other->Child(k);
                        if (handOver->name.find("Environment") == std::string::npos) {
                            continue;
                        }
                        auto hand = handOver->Get<platform::Collider>()->WorldBox();
                        bool overlap = box.minX < hand.maxX && hand.minX < box.maxX && box.minY < hand.maxY &&
                                       hand.minY < box.maxY;
                        ASSERT_FALSE(overlap)
                            << copy->name << " of " << layer->Path() << " meets " << handOver->Path();
                    }
                }
            }
        }
    }
    for (Node* layer : layers) {
        // An object leaves the hand-over node within about 0.15 s and the next comes 0 to 0.5 s later.
        EXPECT_GE(spawns[layer], 40) << layer->Path();
    }
    EXPECT_TRUE(log.Texts().empty());
}

// Scenery keeps off the road: behind it every object stands above the far kerb, in front of it every
// object's top stays below the asphalt, so nothing stands on a guard rail or hides a lane's traffic.
// Paths follow the road's slant, so what holds at the start of a path holds all along it.
TEST_F(ScenePartsTest, SceneryStandsBehindTheFarKerbOrBelowTheNearEdgeOfTheRoad) {
    Tick(1); // the spawners copy every template into every layer
    constexpr float kSlant = 0.13667f;
    struct Side {
        const char* root;
        bool behind;
    };
    for (const Side& side : {Side{"Scenery", true}, Side{"Scenery Near", false}}) {
        for (const char* layerName : {"Layer (0)", "Layer (1)"}) {
            Node* layer = engine->Root().Find(std::string(side.root) + "/" + layerName);
            ASSERT_NE(layer, nullptr);
            int copies = 0;
            for (size_t i = 0; i < layer->ChildCount(); ++i) {
                Node* copy = layer->Child(i);
                if (copy->Get<Environment>() == nullptr) {
                    continue;
                }
                ++copies;
                SCOPED_TRACE(copy->Path());
                const platform::Vec3 p = copy->WorldPosition();
                // Heights above the road's centre line at that x: the far kerb's top is at +80, the
                // asphalt's near edge at -70 (the road band sits at the origin).
                const float base = p.y + copy->Get<platform::Collider>()->offset.y - kSlant * p.x;
                const float top = p.y + SpriteSize(*copy).y / 2 - kSlant * p.x;
                if (side.behind) {
                    EXPECT_GE(base, 84.0f);
                } else {
                    EXPECT_LE(top, -70.0f);
                }
            }
            EXPECT_GE(copies, 8);
        }
    }
}

// What a load shows before its first tick: lane markings across the whole road and scenery in every
// layer, already on its way, none of it in a hand-over node (which would spawn more than the road's
// own chain); the game's random numbers are left alone.
TEST_F(ScenePartsTest, TheFirstFrameAfterALoadShowsMarkingsAcrossTheRoadAndSceneryInEveryLayer) {
    EXPECT_EQ(engine->TickCount(), 0u);
    Node& a = *engine->Root().Find("Lane Markings/Line A");
    // A strip is 490 units long with dashes every 45.86: within a step (12 units) of the middle its dashes
    // run across the 480 of the view.
    EXPECT_NEAR(a.WorldPosition().x, 0.0f, 12.0f);
    EXPECT_FALSE(engine->Root().Find("Lane Markings/Line B")->ActiveSelf());
    for (Node* layer : Layers()) {
        SCOPED_TRACE(layer->Path());
        int shown = 0;
        for (size_t i = 0; i < layer->ChildCount(); ++i) {
            Node* copy = layer->Child(i);
            if (copy->Get<Environment>() == nullptr || !copy->ActiveSelf()) {
                continue;
            }
            const auto box = copy->Get<platform::Collider>()->WorldBox();
            shown += box.maxX > -240.0f && box.minX < 240.0f ? 1 : 0;
            for (size_t k = 0; k < layer->ChildCount(); ++k) {
                Node* handOver = layer->Child(k);
                if (handOver->name.find("Environment") != std::string::npos) {
                    const auto hand = handOver->Get<platform::Collider>()->WorldBox();
                    EXPECT_FALSE(box.minX < hand.maxX && hand.minX < box.maxX && box.minY < hand.maxY &&
                                 hand.minY < box.maxY)
                        << copy->name << " laid out in " << handOver->name;
                }
            }
        }
        EXPECT_GE(shown, 1);
    }
    platform::Random fresh(5); // the engine's seed: the layout drew none of its numbers
    EXPECT_EQ(engine->random.Range(0, 1000000), fresh.Range(0, 1000000));
    Tick(1);
    EXPECT_TRUE(engine->Root().Find("Lane Markings/Line B")->ActiveSelf()); // the pair's second comes on
}

TEST_F(ScenePartsTest, TheSecondLaneMarkingFollowsTheFirstAboutHalfACycleBehind) {
    Node& a = *engine->Root().Find("Lane Markings/Line A");
    Node& b = *engine->Root().Find("Lane Markings/Line B");
    Tick(50);
    ASSERT_TRUE(b.ActiveSelf());
    // Half a cycle is 458.6 units. The second one starts a step after the switch, and each marking stands
    // still for the step in which it starts over, so it trails by up to two steps of travel more.
    for (int i = 0; i < 200; ++i) {
        Tick(1);
        if (std::fabs(a.localPosition.x) < 400.0f && std::fabs(b.localPosition.x) < 400.0f) { // mid-path
            float gap = std::fmod(b.localPosition.x - a.localPosition.x + 2 * 917.2f, 917.2f);
            EXPECT_GE(gap, 458.0f);
            EXPECT_LE(gap, 458.6f + 2 * 11.93f); // a step of travel is 917.2 x 0.065 x 10 x 0.02
        }
        EXPECT_NEAR(b.localPosition.y - 62.68f, (b.localPosition.x - 458.6f) * 0.13667f,
                    0.05f); // on the line
    }
}

} // namespace
} // namespace velmora::test
