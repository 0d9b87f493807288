/*
 * Checks how waves of vehicles, traps and pickups are placed on a three-lane road, and how
 * vehicles passed lead to the next wave, more speed and points. Each test launches a road from a
 * fixed seed; the launch starts a wave by itself, which is run to its end before the test starts
 * others directly or through passes. What a wave placed is read from the active copies in the
 * spawner's pools. Flags, speed and counters are class-level and outlive a scene, so the tests set
 * them deliberately before or after a launch.
 */
#include "run/SpawnTraffic.h"
#include "run/PlayerController.h"
#include "run/Score.h"
#include "tests/run/RoadFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace velmora::test {
namespace {

// Plain templates (no behaviour of their own): three vehicles, two traps, the boost and the coin.
class SpawnTrafficTest : public RoadFixture {
  protected:
    SpawnTrafficTest() : RoadFixture("waves") {}

    // A road of this seed with the spawner on it, started; the class-level state is left as the test set it.
    void LaunchWaves(uint64_t seed) {
        NewRoad(seed);
        spawner = &Root().CreateChild("Spawner").Add<SpawnTraffic>();
        // Set before Start, because starting the scene fills these lanes with the copies.
        spawner->roadLanes = {lanes[0], lanes[1], lanes[2]};
        Start();
    }

    // One entry for each active copy, so two vehicles in one lane would show as the same number
    // twice. Lanes are visited in rising order, which lets tests compare with a sorted list such
    // as {0, 2}.
    struct Wave {
        std::vector<int> vehicleLanes;
        std::vector<int> trapLanes;
        std::vector<std::pair<int, int>> pickups; // lane, pickup index
    };

    // Waits for the running wave to end, then records what it placed and frees every copy.
    Wave Finish() {
        // The limit of 100 ticks keeps a wave that does not end from hanging the test; the check
        // after the loop then fails instead.
        for (int i = 0; i < 100 && engine->scheduler.Count() > 0; ++i) {
            Tick();
        }
        EXPECT_EQ(engine->scheduler.Count(), 0u);
        Wave wave;
        const auto& pools = spawner->Pools();
        for (size_t lane = 0; lane < pools.size(); ++lane) {
            const int laneNumber = static_cast<int>(lane);
            for (platform::Node* n : pools[lane].vehicles) {
                if (n->ActiveSelf()) {
                    wave.vehicleLanes.push_back(laneNumber);
                }
            }
            for (platform::Node* n : pools[lane].traps) {
                if (n->ActiveSelf()) {
                    wave.trapLanes.push_back(laneNumber);
                }
            }
            for (size_t p = 0; p < pools[lane].pickups.size(); ++p) {
                if (pools[lane].pickups[p]->ActiveSelf()) {
                    wave.pickups.emplace_back(laneNumber, static_cast<int>(p));
                }
            }
        }
        // Switched off only after all lanes are recorded. Copies left active would be counted
        // again in the next wave's record and would be missing from the pools it draws on.
        for (const auto& pool : pools) {
            for (const auto* list : {&pool.vehicles, &pool.traps, &pool.pickups}) {
                for (platform::Node* n : *list) {
                    n->SetActive(false);
                }
            }
        }
        return wave;
    }
    // Call it only when no other wave is running: Finish waits for all routines and would record
    // both waves as one.
    Wave Next(bool full) {
        spawner->StartRoutine(SpawnTraffic::Spawn(full));
        return Finish();
    }

    SpawnTraffic* spawner = nullptr;
};

TEST_F(SpawnTrafficTest, SetUpCopiesEveryTemplateIntoEveryLaneInactiveAndStartsAReducedWave) {
    SpawnTraffic::fullSpawning = true; // left over from the last run
    SpawnTraffic::increaseSpeed = 2.0f;
    LaunchWaves(1);
    EXPECT_FALSE(SpawnTraffic::fullSpawning);
    EXPECT_FLOAT_EQ(SpawnTraffic::increaseSpeed, 0.0f);
    ASSERT_EQ(SpawnTraffic::traffic.size(), 3u);
    ASSERT_EQ(SpawnTraffic::traps.size(), 2u);
    ASSERT_EQ(SpawnTraffic::pickups.size(), 2u);
    EXPECT_EQ(SpawnTraffic::pickups[0]->name, "Boost");
    EXPECT_EQ(SpawnTraffic::pickups[1]->name, "Coin");
    for (int lane = 0; lane < 3; ++lane) {
        // 3 vehicles, 2 traps and 2 pickups make 7 copies in each lane.
        EXPECT_EQ(lanes[lane]->ChildCount(), 7u);
        EXPECT_EQ(spawner->Pools()[lane].roadlane, lanes[lane]);
        EXPECT_EQ(spawner->Pools()[lane].vehicles[2]->name, SpawnTraffic::traffic[2]->name);
    }
    Wave first = Finish();
    EXPECT_EQ(first.vehicleLanes, (std::vector<int>{0, 2}));
}

TEST_F(SpawnTrafficTest, ReducedWavesPlaceTwoVehiclesInLanesZeroAndTwoAndNothingElse) {
    LaunchWaves(11);
    Finish();
    for (int i = 0; i < 300; ++i) {
        Wave w = Next(false);
        ASSERT_EQ(w.vehicleLanes, (std::vector<int>{0, 2}));
        ASSERT_TRUE(w.trapLanes.empty());
        ASSERT_TRUE(w.pickups.empty());
    }
}

TEST_F(SpawnTrafficTest, FullWavesOverManySeedsKeepTheirRates) {
    for (bool boosting : {false, true}) {
        SCOPED_TRACE(boosting ? "while boosting" : "no boost");
        LaunchWaves(boosting ? 23 : 5);
        Finish();
        // Set on both passes of the loop, so neither relies on a value left by the other.
        PlayerController::boost = boosting;
        const int n = 2000;
        int traps = 0;
        int boosts = 0;
        int coins = 0;
        std::set<int> pickupLanes;
        for (int i = 0; i < n; ++i) {
            Wave w = Next(true);
            ASSERT_EQ(w.vehicleLanes.size(), 2u);
            ASSERT_NE(w.vehicleLanes[0], w.vehicleLanes[1]);
            // Two different vehicle lanes out of three leave exactly one free: with vehicles in 0
            // and 2, a trap may stand only in 1.
            ASSERT_LE(w.trapLanes.size(), 1u);
            for (int lane : w.trapLanes) {
                ASSERT_NE(lane, w.vehicleLanes[0]); // always in the lane without a vehicle
                ASSERT_NE(lane, w.vehicleLanes[1]);
            }
            ASSERT_LE(w.pickups.size(), 1u);
            traps += static_cast<int>(w.trapLanes.size());
            for (auto [lane, index] : w.pickups) {
                pickupLanes.insert(lane);
                (index == SpawnTraffic::kBoostPickup ? boosts : coins) += 1;
            }
        }
        // The margins are over three standard deviations for 2000 waves: at a rate of 0.5 one
        // deviation is about 0.011, so 920 to 1080 traps pass.
        EXPECT_NEAR(traps / double(n), 0.5, 0.04);
        // The same rate is expected with and without a boost. If a coin replaced each withheld
        // boost, it would rise to about 0.5 while boosting.
        EXPECT_NEAR(coins / double(n), 0.4, 0.04);
        if (boosting) {
            EXPECT_EQ(boosts, 0); // and no coin in its place
        } else {
            EXPECT_NEAR(boosts / double(n), 0.1, 0.025);
        }
        // Pickups, unlike traps, may share a lane with a vehicle, so over many waves they turn up
        // in all three.
        EXPECT_EQ(pickupLanes, (std::set<int>{0, 1, 2}));
    }
}

TEST_F(SpawnTrafficTest, AWaveWhosePoolsAreAllOnTheRoadPlacesNothingThereAndEnds) {
    LaunchWaves(3);
    Finish();
    // With all vehicles active, a wave finds none free in any lane. It must still end on time and
    // not wait for one to be released.
    for (const auto& pool : spawner->Pools()) {
        for (platform::Node* n : pool.vehicles) {
            n->SetActive(true);
        }
    }
    for (int i = 0; i < 50; ++i) {
        spawner->StartRoutine(SpawnTraffic::Spawn(true));
        Run(1.5f); // the longest wave waits 1.25 s
        ASSERT_EQ(engine->scheduler.Count(), 0u);
    }
}

TEST_F(SpawnTrafficTest, TwoPassesStartTheNextWaveAndDuringARunSpeedUpAndScore) {
    LaunchWaves(9);
    Finish();
    PlayerController::staticSpeed = 10.0f;

    // Before the run: the next reduced wave only.
    SpawnTraffic::Passed();
    // A wave has two vehicles, so the first pass is only counted; the second starts the next wave
    // and sets the count back to 0.
    EXPECT_EQ(engine->scheduler.Count(), 0u);
    SpawnTraffic::Passed();
    EXPECT_EQ(SpawnTraffic::passed, 0);
    EXPECT_EQ(Finish().vehicleLanes, (std::vector<int>{0, 2}));
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10.0f);
    EXPECT_EQ(Score::GetScore(), 0);

    // This flag separates the run from the time before it: the same two passes now also raise the
    // speed and add one point for the wave.
    SpawnTraffic::fullSpawning = true;
    for (int wave = 1; wave <= 20; ++wave) {
        SpawnTraffic::Passed();
        EXPECT_EQ(SpawnTraffic::passed, 1);
        SpawnTraffic::Passed();
        EXPECT_EQ(Finish().vehicleLanes.size(), 2u);
        EXPECT_EQ(Score::GetScore(), wave);
    }
    // Twenty waves add 2.0 in all, 0.1 each on average, to the starting speed of 10. The tolerance
    // allows for float rounding summed over the steps.
    EXPECT_NEAR(PlayerController::staticSpeed, 12.0f, 1e-4f);
    EXPECT_NEAR(SpawnTraffic::increaseSpeed, 2.0f, 1e-4f);

    // Stopped (paused or crashed): not counted, and the running wave ends where it stands.
    SpawnTraffic::Passed();
    spawner->StartRoutine(SpawnTraffic::Spawn(true));
    PlayerController::stopPlayer = true;
    // With one pass already counted, this one would complete the pair, start a wave and bring the
    // score to 21 if it counted.
    SpawnTraffic::Passed();
    EXPECT_EQ(SpawnTraffic::passed, 1);
    Tick(); // a wave still running would wait at least a quarter of a second more
    EXPECT_EQ(engine->scheduler.Count(), 0u);
    SpawnTraffic::Passed();
    EXPECT_EQ(Score::GetScore(), 20);
}

TEST_F(SpawnTrafficTest, APassLeftOverFromTheLastSceneDoesNotShortenTheFirstWave) {
    // If the launch kept this count, the first pass below would already be the second of a pair
    // and start a wave.
    SpawnTraffic::passed = 1;
    LaunchWaves(4);
    Finish();
    SpawnTraffic::Passed();
    EXPECT_EQ(engine->scheduler.Count(), 0u);
    SpawnTraffic::Passed();
    EXPECT_EQ(Finish().vehicleLanes.size(), 2u);
}

} // namespace
} // namespace velmora::test
