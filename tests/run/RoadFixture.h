#pragma once

#include "run/PlayerController.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace velmora::test {

constexpr float kFrame = 1.0f / 50.0f; // one physics step per tick keeps step counts exact

// A road as the game lays it out: "Traffic" at the origin holding the three lane nodes 45 units apart
// (lane 1 through the origin), on a screen 1920 pixels high. Templates come from a fixture folder under
// tests/fixtures/run/ ("road" unless the suite names another). The tree is built under Root() until Start.
class RoadFixture : public GameFixture {
  protected:
    explicit RoadFixture(const std::string& fixture = "road")
        : GameFixture({.resources = kFixtures / "run" / fixture}) {
        frame = kFrame;
    }

    void SetUp() override {
        GameFixture::SetUp();
        LayRoad();
    }

    // The next case of a table on a new road, as a new test would have it.
    void Relaunch() {
        GameFixture::Relaunch();
        LayRoad();
    }
    // A new road on an engine of this seed, the class-level state left as it is.
    void NewRoad(uint64_t seed) {
        options.seed = seed;
        NewEngine();
        LayRoad();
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

    platform::Node* traffic = nullptr;
    platform::Node* lanes[3] = {};

  private:
    void LayRoad() {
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

    std::unique_ptr<platform::Node> pending;
};

} // namespace velmora::test
