#include "run/RoadRoom.h"
#include "run/PlayerController.h"
#include "run/SpawnTraffic.h"
#include "run/Traffic.h"
#include "tests/run/RoadFixture.h"

#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::test {
namespace {

using platform::Node;

// The fixture's cars are 40 wide; two of them in a lane keep their colliders this far apart.
constexpr float kApart = RoadRoom::kClearance;

class RoadRoomTest : public RoadFixture {
  protected:
    void SetUp() override {
        RoadFixture::SetUp();
        // The spawner's lanes are the road the run's start clears; its own waves are not wanted here.
        SpawnTraffic& spawner = Root().CreateChild("Spawner").Add<SpawnTraffic>();
        spawner.roadLanes = {lanes[0], lanes[1], lanes[2]};
        Start();
        spawner.StopAllRoutines();
        player = &Drive();
        RoadRoom::fairUntil = -1.0; // no fair start unless a test asks for one
    }
    // A car of this own speed placed at the start of the lane (x = 300, far right of the vehicle).
    Node& Car(int lane, float speed) {
        Node& copy =
            platform::Instantiate(engine->resources.Template("Game/Prefab/Traffic/Car"), *lanes[lane]);
        copy.localPosition = {300.0f, 41.0f, 0.0f};
        copy.Get<Traffic>()->speed = speed;
        copy.SetActive(true); // the spawner has put the templates away, as it does at its start
        return copy;
    }
    // Road between the colliders of a car and the one ahead of it (to its right).
    static float Between(const Node& behind, const Node& ahead) {
        return ahead.Get<platform::Collider>()->WorldBox().minX -
               behind.Get<platform::Collider>()->WorldBox().maxX;
    }

    PlayerController* player = nullptr;
};

TEST_F(RoadRoomTest, AFasterCarCatchingUpWithASlowerOneKeepsItsDistanceBehindIt) {
    // The road moves at 10: a car of speed 9 crosses in 10 s, one of speed 2 in 1.25 s.
    Node& fast = Car(0, 9.0f);
    Run(1.0f);
    Node& slow = Car(0, 2.0f);
    float least = 1e9f;
    bool tight = false;
    for (;;) {
        Tick();
        if (!slow.ActiveSelf() || !fast.ActiveSelf()) {
            break;
        }
        least = std::min(least, Between(fast, slow));
        tight |= Between(fast, slow) < kApart + 0.01f;
    }
    EXPECT_GE(least, kApart - 0.01f);
    EXPECT_TRUE(tight) << "the slower car closed up to the faster one, which then kept its pace";
    EXPECT_FALSE(fast.ActiveSelf()) << "the faster car, held to the slower one's pace, left the road first";
    EXPECT_FALSE(PlayerController::stopPlayer); // lane 0: the vehicle drives in lane 1
}

TEST_F(RoadRoomTest, ACarPlacedRightBehindTheLanesLastOneEntersBeforeTheStart) {
    Node& first = Car(2, 5.0f);
    Run(0.04f); // it has moved about 12 units
    Node& second = Car(2, 5.0f);
    Tick();
    EXPECT_GT(second.localPosition.x, 300.0f) << "drawn before the start, out of sight";
    EXPECT_NEAR(Between(first, second), kApart, 0.5f);
    // On the same line as the lane path, and it drives along it at its own pace.
    EXPECT_NEAR(second.localPosition.y - 41.0f, (second.localPosition.x - 300.0f) * 82.0f / 600.0f, 0.01f);
    Run(1.0f);
    EXPECT_NEAR(Between(first, second), kApart, 0.5f);
    EXPECT_LT(second.localPosition.x, 300.0f);
}

TEST_F(RoadRoomTest, AfterACrashCarsBackingUpStopBehindTheWreck) {
    Node& ahead = Car(1, 9.0f);
    Run(0.5f);
    Node& wreck = Car(1, 2.0f);
    Run(0.4f);
    PlayerController::Crash(); // the road stops; the wreck stands, the faster car backs up into it
    wreck.Get<Traffic>()->speed = 0.0f;
    Run(3.0f);
    EXPECT_NEAR(Between(ahead, wreck), kApart, 0.5f);
}

// The run's controls come on with hazards beside the vehicle: for 1.5 s none reaches it in any lane.
// One already counted as passed leaves the road; the others move back and come again later.
TEST_F(RoadRoomTest, ARunsStartGivesTheVehicleRoomInEveryLane) {
    Node& near = Car(0, 5.0f);
    Node& passed = Car(2, 5.0f);
    Run(0.8f); // both a little right of the vehicle
    passed.Get<Traffic>()->passedRoad = true;
    Node& arriving = Car(1, 2.0f); // the fastest kind, in the vehicle's lane
    const platform::Collider* vehicle = player->GetNode().Get<platform::Collider>();
    auto reaches = [vehicle](const Node& n) {
        return n.ActiveSelf() && n.Get<platform::Collider>()->WorldBox().minX < vehicle->WorldBox().maxX &&
               n.Get<platform::Collider>()->WorldBox().maxX > vehicle->WorldBox().minX;
    };
    PlayerController::EnableControls();
    const double start = engine->Time();
    Tick();
    EXPECT_FALSE(passed.ActiveSelf());
    EXPECT_TRUE(near.ActiveSelf());
    // A hazard placed during those seconds, that would reach the vehicle sooner, waits its turn too.
    Node* late = nullptr;
    while (engine->Time() < start + 1.5) {
        EXPECT_FALSE(reaches(near) || reaches(arriving) || (late != nullptr && reaches(*late)))
            << engine->Time() - start;
        if (late == nullptr && engine->Time() >= start + 0.5) {
            late = &Car(2, 2.0f);
        }
        Tick();
    }
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(near.ActiveSelf() && arriving.ActiveSelf() && late->ActiveSelf());
    Run(1.0f);
    EXPECT_TRUE(PlayerController::stopPlayer) << "after the room, the car in the vehicle's lane arrives";
}

} // namespace
} // namespace velmora::test
