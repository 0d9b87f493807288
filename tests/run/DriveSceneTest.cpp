#include "run/PlayerController.h"
#include "run/RoadPath.h"
#include "run/Score.h"
#include "run/SpawnTraffic.h"

#include "platform/engine/Engine.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The shipped scenes and templates, as the game loads them.
class DriveSceneTest : public ::testing::Test {
  protected:
    void SetUp() override { engine.services.prefs = &prefs; }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            engine.Tick(1.0f / 60.0f);
        }
    }
    void ExpectNoErrors() {
        for (const auto& line : log.lines) {
            EXPECT_NE(line.level, platform::LogLevel::Error) << line.message;
        }
    }

    platform::MemoryLog log;
    platform::MemoryPreferenceStore prefs;
    platform::Engine engine{platform::Engine::Options{VELMORA_RESOURCES, 7, 0.02f, 5}, log};
};

TEST_F(DriveSceneTest, TheGameSceneHasItsLanesPassRegionAndPools) {
    engine.LoadSceneNow("Velmora");
    Run(0.1f);
    platform::Node* traffic = engine.Root().Child("Traffic");
    ASSERT_NE(traffic, nullptr);
    ASSERT_NE(SpawnTraffic::spawnTraffic, nullptr);
    const auto& pools = SpawnTraffic::spawnTraffic->Pools();
    ASSERT_EQ(pools.size(), 3u);
    for (int lane = 0; lane < 3; ++lane) {
        platform::Node* node = traffic->Child(static_cast<size_t>(lane));
        EXPECT_EQ(node, pools[lane].roadlane);
        EXPECT_EQ(RoadPath::DigitAt(node->name, RoadPath::kLaneDigitIndex), lane) << node->name;
        EXPECT_FLOAT_EQ(node->WorldPosition().y, 45.0f * static_cast<float>(1 - lane));
        EXPECT_GE(pools[lane].vehicles.size(), 6u);
        EXPECT_GE(pools[lane].traps.size(), 2u);
        ASSERT_EQ(pools[lane].pickups.size(), 2u);
        EXPECT_EQ(pools[lane].pickups[0]->name, "Boost");
        EXPECT_EQ(pools[lane].pickups[1]->name, "Coin");
    }
    EXPECT_NE(engine.Root().Child("Road"), nullptr);
    ExpectNoErrors();
}

TEST_F(DriveSceneTest, TheDriveSceneStartsARunAtOnceAndReloadsAfterACrash) {
    int loads = 0;
    engine.onSceneLoaded.push_back([&loads](const std::string&) { ++loads; });
    engine.LoadSceneNow("Drive");
    Run(1.5f); // the vehicle drives in
    PlayerController* pc = PlayerController::playerController;
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->GetNode().Parent()->name, "Traffic");
    EXPECT_TRUE(pc->ControlsEnabled());
    EXPECT_TRUE(SpawnTraffic::fullSpawning);
    EXPECT_GE(PlayerController::staticSpeed, pc->speed);
    EXPECT_EQ(prefs.GetFloat("MusicVolume"), 1.0f); // a fresh store: the run is heard

    // Drive on until the first point or a crash, then make sure of the crash.
    for (int i = 0; i < 60 * 30 && Score::GetScore() == 0 && !pc->HasCrashed(); ++i) {
        engine.Tick(1.0f / 60.0f);
    }
    EXPECT_GT(Score::GetScore() + (pc->HasCrashed() ? 1 : 0), 0);
    if (!pc->HasCrashed()) {
        PlayerController::Crash();
    }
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

} // namespace
} // namespace velmora
