#include "menus/Flash.h"
#include "progression/Wallet.h"
#include "run/Boost.h"
#include "run/Coin.h"
#include "run/Pause.h"
#include "run/PlayerController.h"
#include "run/RoadRoom.h"
#include "run/SpawnTraffic.h"
#include "run/Traffic.h"
#include "run/Trap.h"
#include "tests/run/RoadFixture.h"

#include "platform/animation/Animation.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using platform::Node;
using platform::Vec2;

// The objects start at (60, 41) in their lane node: their path crosses the vehicle's x at the lane's
// centre, and their 40 x 20 box meets the vehicle's between about x = 29 and x = -29.
constexpr Vec2 kStart{60.0f, 41.0f};

class RoadObjectsTest : public RoadFixture {
  protected:
    void SetUp() override {
        RoadFixture::SetUp();
        StartDriving();
    }
    // The road with the screen's flash, and the vehicle driving.
    void StartDriving() {
        Node& flash = Root().CreateChild("Flash");
        flash.Add<platform::Animation>().clips = {"Animations/Flash"};
        flash.Add<Flash>();
        Start();
        player = &Drive();
        // These hazards are placed right at the vehicle: no fair start setting them back.
        RoadRoom::fairUntil = -1.0;
    }

    Node& Place(const std::string& templatePath, int lane, Vec2 at = kStart) {
        Node& copy = platform::Instantiate(engine->resources.Template(templatePath), *lanes[lane]);
        copy.localPosition = {at.x, at.y, 0.0f};
        return copy;
    }
    static Vec2 Position(const Node& n) { return {n.localPosition.x, n.localPosition.y}; }
    bool Flashed() { return engine->Root().Child("Flash")->Get<platform::Animation>()->IsPlaying("Flash"); }

    PlayerController* player = nullptr;
};

TEST_F(RoadObjectsTest, TrafficInANeighbouringLaneNeverCrashesNorIsKnockedAway) {
    for (bool boosting : {false, true}) {
        PlayerController::boost = boosting;
        Node& car = Place("Game/Prefab/Traffic/Car", 0);
        car.Get<platform::Collider>()->size = {40.0f, 120.0f}; // reaches into the vehicle's lane
        Run(2.5f);
        EXPECT_FALSE(PlayerController::stopPlayer);
        EXPECT_FALSE(car.Get<Traffic>()->push);
        EXPECT_FALSE(car.ActiveSelf()); // went its whole way and back to the pool
    }
}

// A traffic copy missing a part says which at its first activation and stays off where it is: it neither
// moves nor crashes the vehicle it meets.
TEST_F(RoadObjectsTest, TrafficMissingAPartLogsItAndStaysOffWhereItIs) {
    const std::string off = "Traffic on Traffic/Road Lane 1/Car is switched off: ";
    struct Case {
        const char* what;
        std::function<void(Node& vehicle)> breakIt; // on the copy's "Vehicle", before its first activation
        std::string error;                          // empty: it crashes the vehicle
    };
    const auto rename = [](const char* part) {
        return [part](Node& vehicle) { vehicle.Child(part)->name = "Spare"; };
    };
    // A new "Body" with only one of the two components.
    const auto bodyWith = [](bool image, bool animation) {
        return [image, animation](Node& vehicle) {
            vehicle.Child("Body")->name = "Spare";
            Node& body = vehicle.CreateChild("Body");
            if (image) {
                body.Add<platform::Image>();
            }
            if (animation) {
                body.Add<platform::Animation>().clips = {"Animations/Idle"};
            }
        };
    };
    const std::vector<Case> cases = {
        {"nothing missing", [](Node&) {}, ""},
        {"no smokes", rename("Smokes"), off + "no node Traffic/Road Lane 1/Car/Vehicle/Smokes"},
        {"no body", rename("Body"), off + "no node Traffic/Road Lane 1/Car/Vehicle/Body for its Image"},
        {"a body without its image", bodyWith(false, true),
         off + "no Image on Traffic/Road Lane 1/Car/Vehicle/Body"},
        {"a body without its animation", bodyWith(true, false),
         off + "no Animation on Traffic/Road Lane 1/Car/Vehicle/Body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();
        StartDriving();
        log.lines.clear();
        Node& car = Place("Game/Prefab/Traffic/Car", 1);
        c.breakIt(*car.Child("Vehicle"));
        Run(0.6f); // it would have met the vehicle by now
        std::vector<std::string> errors;
        for (const auto& line : log.lines) {
            if (line.level == platform::LogLevel::Error) {
                errors.push_back(line.message);
            }
        }
        EXPECT_EQ(errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(car.Get<Traffic>()->IsEnabled(), c.error.empty());
        EXPECT_EQ(PlayerController::stopPlayer, c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(Position(car), kStart);
        }
    }
}

TEST_F(RoadObjectsTest, TrafficCrashStopsThatVehicleForGoodAndTheOthersDriftBack) {
    Node& car = Place("Game/Prefab/Traffic/Car", 1);
    Node& other = Place("Game/Prefab/Traffic/Car", 0);
    Run(0.6f);
    ASSERT_TRUE(PlayerController::stopPlayer);
    auto* traffic = car.Get<Traffic>();
    EXPECT_FLOAT_EQ(traffic->speed, 0.0f);
    EXPECT_TRUE(Flashed());
    EXPECT_EQ(car.Find("Vehicle/Body")->Get<platform::Image>()->sprite, traffic->crashed);
    EXPECT_TRUE(car.Find("Vehicle/Smokes")->ActiveSelf());
    EXPECT_FALSE(car.Find("Vehicle/Body")->Get<platform::Animation>()->IsPlaying("Idle"));
    EXPECT_EQ(player->GetNode().Find("Vehicle/Body")->Get<platform::Image>()->sprite, player->crashed);

    Vec2 wreck = Position(car);
    Run(3.0f);
    EXPECT_EQ(Position(car), wreck);
    EXPECT_EQ(Position(other), kStart); // faster than the stopped road: back at its start, waiting
    EXPECT_TRUE(other.ActiveSelf());
}

TEST_F(RoadObjectsTest, ABoostKnocksTrafficUpAndBackOverAFifthOfASecond) {
    PlayerController::boost = true;
    Node& car = Place("Game/Prefab/Traffic/Car", 1);
    auto* traffic = car.Get<Traffic>();
    auto* image = car.Find("Vehicle/Body")->Get<platform::Image>();
    std::string normal = image->sprite;
    int steps = 0;
    while (!traffic->push && steps < 100) {
        Tick();
        ++steps;
    }
    ASSERT_TRUE(traffic->push);
    EXPECT_FALSE(PlayerController::stopPlayer);
    Vec2 from = traffic->startPos;
    EXPECT_EQ(traffic->endPos, (from + Vec2{-105.0f, 80.0f}));
    EXPECT_EQ(image->sprite, traffic->crashed);
    EXPECT_TRUE(car.Find("Vehicle/Smokes")->ActiveSelf());

    Tick(5);
    Vec2 half = Position(car);
    EXPECT_NEAR(half.x, from.x - 52.5f, 0.01f);
    EXPECT_NEAR(half.y, from.y + 40.0f, 0.01f);
    Tick(5); // a fifth of a second: at the end of the knock-away, still shown for this frame
    EXPECT_TRUE(car.ActiveSelf());
    EXPECT_TRUE(traffic->push);
    Vec2 end = Position(car);
    EXPECT_NEAR(end.x, from.x - 105.0f, 0.01f);
    EXPECT_NEAR(end.y, from.y + 80.0f, 0.01f);
    Tick(2);
    EXPECT_FALSE(car.ActiveSelf());
    EXPECT_FALSE(traffic->push);
    EXPECT_EQ(image->sprite, normal);
    EXPECT_FALSE(car.Find("Vehicle/Smokes")->ActiveSelf());
    EXPECT_TRUE(car.Find("Vehicle/Body")->Get<platform::Animation>()->IsPlaying("Idle"));
    EXPECT_EQ(traffic->startPos, kStart); // the lane path again for the next wave

    car.SetActive(true); // reused from the pool: the whole lane path from its start
    Tick();
    EXPECT_NEAR(Position(car).x, kStart.x - 120.0f * 0.01f, 0.01f);
}

TEST_F(RoadObjectsTest, JumpingOverATrapIsSafeAndLandingOnItCrashes) {
    Node& trap = Place("Game/Prefab/Traps/Spikes", 1);
    PlayerController::isJumping = true;
    Run(0.4f); // in contact from about 0.26 s
    EXPECT_FALSE(PlayerController::stopPlayer);
    PlayerController::isJumping = false;
    Tick();
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_TRUE(trap.Get<Trap>()->playerEnter);
    EXPECT_TRUE(Flashed());
}

TEST_F(RoadObjectsTest, ATrapInTheLaneCrashesOnceAndABoostKnocksItAwayOnce) {
    {
        Node& trap = Place("Game/Prefab/Traps/Spikes", 1);
        Run(0.5f);
        EXPECT_TRUE(PlayerController::stopPlayer);
        EXPECT_TRUE(trap.Get<Trap>()->playerEnter);
    }
    NewRoad(options.seed); // a second road, the crash's state still there
    Start();
    Drive();
    PlayerController::boost = true;
    Node& trap = platform::Instantiate(engine->resources.Template("Game/Prefab/Traps/Spikes"), *lanes[1]);
    trap.localPosition = {kStart.x, kStart.y, 0.0f};
    auto* t = trap.Get<Trap>();
    for (int i = 0; i < 100 && !t->push; ++i) {
        Tick();
    }
    ASSERT_TRUE(t->push);
    Vec2 end = t->endPos;
    Tick(3); // still touching the vehicle: the flight is not restarted
    EXPECT_EQ(t->endPos, end);
    EXPECT_FALSE(PlayerController::stopPlayer);
    Tick(9);
    EXPECT_FALSE(trap.ActiveSelf());
    EXPECT_EQ(t->startPos, kStart);
}

TEST_F(RoadObjectsTest, ACoinIsCollectedOnceAndNotInTheAir) {
    Wallet::AddCoins(0, false);
    Node& coin = Place("Game/Prefab/Pickups/1_Coin", 1);
    Run(0.4f);
    EXPECT_EQ(Wallet::GetCoins(), 1);
    EXPECT_EQ(prefs.GetInt("Wallet"), 1);
    Run(0.2f);
    EXPECT_FALSE(coin.ActiveSelf()); // jumped to the far end and left the road
    EXPECT_EQ(Wallet::GetCoins(), 1);

    Place("Game/Prefab/Pickups/1_Coin", 0); // the neighbouring lane
    PlayerController::isJumping = true;
    Node& high = Place("Game/Prefab/Pickups/1_Coin", 1);
    Run(0.4f);
    EXPECT_EQ(Wallet::GetCoins(), 1);
    PlayerController::isJumping = false; // landing while still touching it
    Tick();
    EXPECT_EQ(Wallet::GetCoins(), 2);
    Run(1.5f);
    EXPECT_FALSE(high.ActiveSelf());
    EXPECT_EQ(Wallet::GetCoins(), 2);
}

TEST_F(RoadObjectsTest, ABoostPickupStartsTheBoost) {
    Place("Game/Prefab/Pickups/0_Boost", 1);
    Run(0.5f); // met at about 0.26 s, then ten steps of the climb
    EXPECT_TRUE(PlayerController::boost);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 20.0f);
}

TEST_F(RoadObjectsTest, TrafficReachingTheRoadRegionReportsItsPass) {
    Node& region = engine->Root().CreateChild("Road");
    region.localPosition = {100.0f, 0.0f, 0.0f};
    region.Add<platform::Collider>().size = {10.0f, 300.0f};
    SpawnTraffic::passed = 0;
    Place("Game/Prefab/Traffic/Car", 0, {200.0f, 41.0f});
    Run(0.3f);
    EXPECT_EQ(SpawnTraffic::passed, 0);
    Run(0.3f); // its box reaches the region after about 0.38 s
    EXPECT_EQ(SpawnTraffic::passed, 1);
    Run(2.0f);
    EXPECT_EQ(SpawnTraffic::passed, 1); // once per trip
    Place("Game/Prefab/Traffic/Car", 2, {200.0f, 41.0f});
    Run(0.6f);
    EXPECT_EQ(SpawnTraffic::passed, 0); // the second pass asks for the next wave and restarts the count
    EXPECT_FALSE(PlayerController::stopPlayer);
}

TEST_F(RoadObjectsTest, DuringAPauseTrafficHoldsItsPlace) {
    Node& car = Place("Game/Prefab/Traffic/Car", 0);
    Run(0.2f);
    Pause::pauseGame = true;
    Vec2 held = Position(car);
    Run(1.0f);
    EXPECT_EQ(Position(car), held);
}

} // namespace
} // namespace velmora::test
