#pragma once

#include "run/PlayerController.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora::roadtest {

constexpr float kFrame = 1.0f / 50.0f; // one physics step per tick keeps step counts exact

// A road as the game lays it out: "Traffic" at the origin holding the three lane nodes 45 units apart
// (lane 1 through the origin), driven by an engine with an in-memory log and store. Templates come from
// a fixture folder under tests/fixtures/run/.
class RoadScene {
  public:
    explicit RoadScene(const std::string& fixture, uint64_t seed = 1) {
        engine = std::make_unique<platform::Engine>(
            platform::Engine::Options{.resources = std::string(VELMORA_TEST_FIXTURES) + "/run/" + fixture,
                                      .seed = seed},
            log);
        engine->services.prefs = &prefs;
        engine->input.screenHeight = 1920; // swipes must be longer than 19 pixels
        auto root = std::make_unique<platform::Node>("");
        traffic = &root->CreateChild("Traffic");
        for (int i = 0; i < 3; ++i) {
            platform::Node& lane = traffic->CreateChild("Road Lane " + std::to_string(i));
            lane.localPosition = {0.0f, 45.0f * static_cast<float>(1 - i), 0.0f};
            lanes[i] = &lane;
        }
        pending = std::move(root);
    }

    // The tree under construction, before Start.
    platform::Node& Root() { return pending ? *pending : engine->Root(); }

    // Starts the scene (creation hooks run) and runs the first tick (first-activation hooks).
    void Start() {
        engine->StartScene(std::move(pending), "Road");
        Tick();
    }

    // Puts the fixture's player vehicle on the road and enables its controls, as the run's screen does.
    PlayerController& Drive(const std::string& vehicle = "Game/Prefab/Player/Test") {
        platform::Node& copy = platform::Instantiate(engine->resources.Template(vehicle), *traffic);
        Tick(); // its first activation
        auto* pc = copy.Get<PlayerController>();
        EXPECT_EQ(PlayerController::playerController, pc);
        PlayerController::EnableControls();
        return *pc;
    }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine->Tick(kFrame);
        }
    }
    void Run(float seconds) { Tick(static_cast<int>(seconds / kFrame + 0.5f)); }

    // One touch phase in this tick.
    void Touch(platform::TouchPhase phase, platform::Vec2 position) {
        engine->input.touches = {{0, phase, position}};
        Tick();
        engine->input.touches.clear();
    }
    void Swipe(platform::Vec2 from, platform::Vec2 to) {
        Touch(platform::TouchPhase::Began, from);
        Touch(platform::TouchPhase::Moved, to);
        Touch(platform::TouchPhase::Ended, to);
    }

    platform::MemoryLog log;
    platform::MemoryPreferenceStore prefs;
    std::unique_ptr<platform::Engine> engine;
    platform::Node* traffic = nullptr;
    platform::Node* lanes[3] = {};

  private:
    std::unique_ptr<platform::Node> pending;
};

} // namespace velmora::roadtest
