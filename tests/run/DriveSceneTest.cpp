#include "menus/ScreenChanger.h"
#include "run/Game.h"
#include "run/PlayerController.h"
#include "run/RoadPath.h"
#include "run/Score.h"
#include "run/SpawnTraffic.h"
#include "run/Traffic.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

namespace velmora::test {
namespace {

// The shipped scenes and templates, as the game loads them.
class DriveSceneTest : public GameFixture {
  protected:
    DriveSceneTest() : GameFixture({.resources = kResources, .seed = 7}) {}

    // Ticks of 1/60 s while less than `seconds` have passed (one tick more than Run on a whole second).
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            engine->Tick(1.0f / 60.0f);
        }
    }
};

TEST_F(DriveSceneTest, TheGameSceneHasItsLanesPassRegionAndPools) {
    engine->LoadSceneNow("Velmora");
    Run(0.1f);
    platform::Node* traffic = engine->Root().Child("Traffic");
    ASSERT_NE(traffic, nullptr);
    ASSERT_NE(SpawnTraffic::spawnTraffic, nullptr);
    const auto& pools = SpawnTraffic::spawnTraffic->Pools();
    ASSERT_EQ(pools.size(), 3u);
    for (int lane = 0; lane < 3; ++lane) {
        // By name: the player's vehicle sits among the lanes (its sibling index sets its drawing order).
        platform::Node* node = traffic->Child("Road Lane " + std::to_string(lane));
        EXPECT_EQ(node, pools[lane].roadlane);
        EXPECT_EQ(RoadPath::DigitAt(node->name, RoadPath::kLaneDigitIndex), lane) << node->name;
        EXPECT_FLOAT_EQ(node->WorldPosition().y, 45.0f * static_cast<float>(1 - lane));
        EXPECT_GE(pools[lane].vehicles.size(), 6u);
        EXPECT_GE(pools[lane].traps.size(), 2u);
        ASSERT_EQ(pools[lane].pickups.size(), 2u);
        EXPECT_EQ(pools[lane].pickups[0]->name, "Boost");
        EXPECT_EQ(pools[lane].pickups[1]->name, "Coin");
    }
    EXPECT_NE(engine->Root().Child("Road"), nullptr);
    ExpectNoErrors();
}

TEST_F(DriveSceneTest, TheDriveSceneStartsARunAtOnceAndReloadsAfterACrash) {
    int loads = 0;
    engine->onSceneLoaded.push_back([&loads](const std::string&) { ++loads; });
    engine->LoadSceneNow("Drive");
    Run(1.5f); // the vehicle drives in
    PlayerController* pc = PlayerController::playerController;
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->GetNode().Parent()->name, "Traffic");
    EXPECT_TRUE(pc->ControlsEnabled());
    EXPECT_TRUE(SpawnTraffic::fullSpawning);
    EXPECT_GE(PlayerController::staticSpeed, pc->speed);
    EXPECT_EQ(prefs.GetFloat("MusicVolume"), 1.0f); // a fresh store: the run is heard

    // With a boost held all the way nothing can stop the vehicle: the waves pass and the run scores.
    for (int i = 0; i < 60 * 30 && Score::GetScore() == 0; ++i) {
        PlayerController::boost = true;
        engine->Tick(1.0f / 60.0f);
    }
    EXPECT_GT(Score::GetScore(), 0);
    EXPECT_FALSE(pc->HasCrashed());
    PlayerController::boost = false;
    PlayerController::Crash();
    Run(1.9f);
    EXPECT_EQ(loads, 1);
    Run(0.2f); // two seconds after the crash the scene is loaded again
    EXPECT_EQ(loads, 2);
    ASSERT_NE(PlayerController::playerController, nullptr);
    EXPECT_FALSE(PlayerController::playerController->HasCrashed());
    EXPECT_EQ(Score::GetScore(), 0);
    EXPECT_FALSE(PlayerController::stopPlayer);
    ExpectNoErrors();
}

// The world box a node's image covers: its Rect, or else its sprite's own size times the node's scale.
platform::Rect::Box ImageBox(platform::Node& node, const std::filesystem::path& resources) {
    if (auto* rect = node.Get<platform::Rect>()) {
        return rect->WorldBox();
    }
    auto* image = node.Get<platform::Image>();
    EXPECT_NE(image, nullptr) << node.name;
    if (image == nullptr) {
        return {};
    }
    std::ifstream in(resources / image->sprite);
    std::stringstream svg;
    svg << in.rdbuf();
    // std::regex trips GCC 12's maybe-uninitialized warning under the sanitizers, so read the size by hand.
    const std::string text = svg.str();
    const size_t at = text.find("width=\"");
    float width = 0;
    float height = 0;
    EXPECT_EQ(at == std::string::npos
                  ? 0
                  : std::sscanf(text.c_str() + at, "width=\"%f\" height=\"%f\"", &width, &height),
              2)
        << image->sprite;
    const platform::Vec3 p = node.WorldPosition();
    const platform::Vec2 half{width * node.localScale.x / 2, height * node.localScale.y / 2};
    return {p.x - half.x, p.y - half.y, p.x + half.x, p.y + half.y};
}

bool Inside(const platform::Rect::Box& inner, const platform::Rect::Box& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
           inner.top <= outer.top;
}

TEST_F(DriveSceneTest, TheHudBadgesAreDrawnCardsThatHoldTheirContentsInsideTheViewMargin) {
    const platform::Rect::Box margin{-240.0f + 8.0f, -135.0f + 8.0f, 240.0f - 8.0f, 135.0f - 8.0f};
    for (const char* scene : {"Velmora", "Drive"}) {
        SCOPED_TRACE(scene);
        engine->LoadSceneNow(scene);
        Run(0.1f);
        platform::Node* canvas = engine->Root().Child("Canvas");
        ASSERT_NE(canvas, nullptr);
        struct Badge {
            const char* path;
            std::vector<const char*> contents; // drawn on the badge
        };
        // The best score's pill shows on every screen; the run's score has its own card above it.
        for (const Badge& badge :
             {Badge{"Top/Score Badge", {"Top/Highscore"}}, Badge{"Game/Score Badge", {"Game/Score"}},
              Badge{"Coins Badge", {"Coins", "Wallet"}}}) {
            SCOPED_TRACE(badge.path);
            platform::Node* node = canvas->Find(badge.path);
            ASSERT_NE(node, nullptr);
            // Rounded art, not a see-through rectangle of colour.
            ASSERT_NE(node->Get<platform::Image>(), nullptr);
            EXPECT_TRUE(node->Get<platform::Image>()->sprite.starts_with("Sprites/UI/"));
            const platform::Rect::Box box = node->Get<platform::Rect>()->WorldBox();
            EXPECT_TRUE(Inside(box, margin));
            for (const char* content : badge.contents) {
                platform::Node* inner = canvas->Find(content);
                ASSERT_NE(inner, nullptr) << content;
                if (inner->Get<platform::Text>() != nullptr && inner->Get<platform::Rect>() == nullptr) {
                    // A text without a Rect is centred on its node: it must sit on the badge.
                    EXPECT_TRUE(box.Contains({inner->WorldPosition().x, inner->WorldPosition().y}))
                        << content;
                } else {
                    EXPECT_TRUE(Inside(ImageBox(*inner, engine->resources.Root()), box)) << content;
                }
            }
        }
        // The coin icon and the balance share the badge without overlapping.
        const auto coin = ImageBox(*canvas->Find("Coins"), engine->resources.Root());
        EXPECT_LE(coin.right, canvas->Find("Wallet")->Get<platform::Rect>()->WorldBox().left);
    }
    ExpectNoErrors();
}

// Drawing order: the HUD lies under the run's panels (the continue offer and the pause menu sit in
// Canvas/Game) and under the end screen, so their dims cover it.
TEST_F(DriveSceneTest, TheHudIsDrawnUnderTheRunsPanelsAndTheEndScreen) {
    engine->LoadSceneNow("Velmora");
    platform::Node* canvas = engine->Root().Child("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto index = [canvas](std::string_view name) {
        for (size_t i = 0; i < canvas->ChildCount(); ++i) {
            if (canvas->Child(i)->name == name) {
                return i;
            }
        }
        ADD_FAILURE() << "no Canvas/" << name;
        return canvas->ChildCount();
    };
    for (const char* hud : {"Top", "Coins Badge", "Coins", "Wallet"}) {
        SCOPED_TRACE(hud);
        EXPECT_LT(index(hud), index("Game"));
        EXPECT_LT(index(hud), index("End"));
    }
    EXPECT_NE(canvas->Find("End/Dim"), nullptr);
    ExpectNoErrors();
}

// Every moving vehicle of the lanes, with the box its body is drawn in.
struct DrawnVehicle {
    platform::Node* node;
    platform::Rect::Box body;
};
std::vector<std::vector<DrawnVehicle>> VehiclesByLane(const std::filesystem::path& resources) {
    std::vector<std::vector<DrawnVehicle>> lanes;
    if (SpawnTraffic::spawnTraffic == nullptr) {
        return lanes;
    }
    for (const RoadObjects& pool : SpawnTraffic::spawnTraffic->Pools()) {
        lanes.emplace_back();
        for (platform::Node* n : pool.vehicles) {
            if (n->ActiveSelf() && !n->Get<Traffic>()->push) {
                lanes.back().push_back({n, ImageBox(*n->Find("Vehicle/Body"), resources)});
            }
        }
    }
    return lanes;
}

// Traffic in a lane never drives through slower traffic ahead of it: on the menu's road, then in runs
// (crashes and the reloads after them included), no two vehicles of a lane are drawn over each other.
TEST_F(DriveSceneTest, NoTwoVehiclesOfALaneAreEverDrawnOverEachOther) {
    prefs.SetString("Username", "Ana"); // not a first launch: the menu's road
    engine->LoadSceneNow("Velmora");
    int checked = 0;
    int overlaps = 0;
    auto check = [&] {
        for (const auto& lane : VehiclesByLane(engine->resources.Root())) {
            for (size_t i = 0; i < lane.size(); ++i) {
                for (size_t j = i + 1; j < lane.size(); ++j) {
                    const float apart = std::max(lane[i].body.left, lane[j].body.left) -
                                        std::min(lane[i].body.right, lane[j].body.right);
                    ++checked;
                    if (apart < 0.0f && ++overlaps <= 3) {
                        ADD_FAILURE() << lane[i].node->name << " and " << lane[j].node->name << " overlap by "
                                      << -apart << " at t=" << engine->Time();
                    }
                }
            }
        }
    };
    for (int tick = 0; tick < 60 * 40; ++tick) {
        engine->Tick(1.0f / 60.0f);
        check();
    }
    ScreenChanger::instance->ToGameAnim();
    for (int tick = 0; tick < 60 * 40; ++tick) {
        engine->Tick(1.0f / 60.0f);
        check();
        if (PlayerController::playerController != nullptr &&
            PlayerController::playerController->HasCrashed() && ScreenChanger::instance != nullptr &&
            !ScreenChanger::instance->Busy()) {
            Game::RestartRun(); // straight into the next run
        }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_GT(checked, 1000); // the lanes did carry traffic side by side
}

// A run starts fair: from the moment its controls come on, the player has 1.5 s of road before any
// hazard reaches the vehicle, in any lane it might switch to, whatever the menu's road carried.
TEST_F(DriveSceneTest, NoHazardReachesTheVehicleInTheRunsFirstSecondAndAHalf) {
    prefs.SetString("Username", "Ana");
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        options.seed = seed;
        NewEngine();
        engine->LoadSceneNow("Velmora");
        Run(5.0f + static_cast<float>(seed) * 1.7f); // the menu's road, a different moment each time
        ScreenChanger::instance->ToGameAnim();
        for (int i = 0; i < 120 && !PlayerController::playerController->ControlsEnabled(); ++i) {
            engine->Tick(1.0f / 60.0f);
        }
        ASSERT_TRUE(PlayerController::playerController->ControlsEnabled());
        const double start = engine->Time();
        const auto* vehicle = PlayerController::playerController->GetNode().Get<platform::Collider>();
        bool reached = false;
        for (int tick = 0; engine->Time() < start + 1.5 && !reached; ++tick) {
            const platform::Collider::Box me = vehicle->WorldBox();
            for (const RoadObjects& pool : SpawnTraffic::spawnTraffic->Pools()) {
                for (const auto* list : {&pool.vehicles, &pool.traps}) {
                    for (platform::Node* n : *list) {
                        const platform::Collider::Box box = n->Get<platform::Collider>()->WorldBox();
                        if (n->ActiveSelf() && box.minX < me.maxX && box.maxX > me.minX) {
                            ADD_FAILURE() << n->Parent()->name << "/" << n->name << " reached the vehicle "
                                          << engine->Time() - start << " s into the run";
                            reached = true;
                        }
                    }
                }
            }
            engine->Tick(1.0f / 60.0f);
        }
        EXPECT_FALSE(PlayerController::stopPlayer);
        // The road is not emptied for good: the run's hazards come soon after.
        for (int tick = 0; tick < 60 * 10 && !PlayerController::stopPlayer; ++tick) {
            engine->Tick(1.0f / 60.0f);
        }
        EXPECT_TRUE(PlayerController::playerController->HasCrashed()) << "no hazard in 10 s without steering";
    }
}

} // namespace
} // namespace velmora::test
