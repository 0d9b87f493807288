#pragma once

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScreenView.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform::test {

// Records the operations UI bindings call on it, as "Note:<arg>" / "Value:<arg>" entries.
class Recorder : public Component {
  public:
    std::vector<std::string> calls;
    void Note(const std::string& what) { calls.push_back(what); }
    void Value(float v) { calls.push_back("value " + std::to_string(v)); }
    void Plain() { calls.push_back("plain"); }
};

// An engine over a temporary resources folder, with a 960 x 540 screen (2 pixels per unit).
class UiTest : public EngineFixture {
  protected:
    UiTest() { options.seed = 7; }
    void SetUp() override {
        EngineFixture::SetUp();
        std::filesystem::create_directories(dir / "Scenes");
        engine->input.screenWidth = 960;
        engine->input.screenHeight = 540;
    }
    void Load(const std::string& json) {
        std::ofstream(dir / "Scenes/Test.json") << json;
        engine->LoadSceneNow("Test");
        engine->Tick(1.0f / 60.0f); // runs the OnStart calls
    }
    Node& At(const std::string& path) {
        Node* n = engine->Root().Find(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }
    // One tick with the first finger at a point in units.
    void Finger(TouchPhase phase, Vec2 units, const std::string& typed = "") {
        ScreenView view(engine->input.screenWidth, engine->input.screenHeight);
        engine->input.touches = {Touch{0, phase, view.ToPixels(units)}};
        engine->input.textTyped = typed;
        events.Process(*engine);
        engine->Tick(1.0f / 60.0f);
        engine->input.EndTick();
    }
    void Tap(Vec2 units) {
        Finger(TouchPhase::Began, units);
        Finger(TouchPhase::Ended, units);
    }
    void Idle(const std::string& typed = "") {
        engine->input.textTyped = typed;
        events.Process(*engine);
        engine->Tick(1.0f / 60.0f);
        engine->input.EndTick();
    }

    EventSystem events;
};

} // namespace platform::test
