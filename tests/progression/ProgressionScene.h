#pragma once

#include "config/Initialization.h"
#include "menus/MainMenu.h"
#include "menus/StartMenu.h"
#include "progression/Rewards.h"
#include "run/Game.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace velmora::progressiontest {

// An engine with an in-memory store and log, a configuration the test fills in, and the class-level
// state of the progression put back as at a fresh launch. Load() starts a scene built by `build` under
// a root that already holds the toolbox, as every game scene does.
class ProgressionScene {
  public:
    explicit ProgressionScene(const std::string& resources = VELMORA_RESOURCES) {
        engine = std::make_unique<platform::Engine>(platform::Engine::Options{.resources = resources}, log);
        engine->services.prefs = &prefs;
        data = std::make_shared<Data>();
        data->settings.showLogs = true;
        data->general.achievementsActive = true;
        data->general.challengesActive = true;
        data->sprites.achievementStars = {"Stars1.svg", "Stars2.svg", "Stars3.svg"};
        data->sprites.challengeActive = "Active.svg";
        data->sprites.challengeComplete = "Complete.svg";
        data->sprites.challengeReward = "Reward.svg";
        // a scene made mid-test starts from a fresh launch's class-level state too
        platform::ResetClassState();
        Initialization::data = data;
    }

    // Starts a new scene (a scene load) and runs its first tick, where first activations happen.
    void Load(const std::function<void(platform::Node& root)>& build = {}) {
        auto root = std::make_unique<platform::Node>("");
        root->CreateChild("Tools").Add<Tools>();
        if (build) {
            build(*root);
        }
        engine->StartScene(std::move(root), "Velmora");
        Tick();
    }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine->Tick(0.02f);
        }
    }

    int Count(const std::string& message) const {
        int n = 0;
        for (const auto& line : log.lines) {
            n += line.message == message ? 1 : 0;
        }
        return n;
    }

    platform::MemoryLog log;
    platform::MemoryPreferenceStore prefs;
    std::unique_ptr<platform::Engine> engine;
    std::shared_ptr<Data> data;
};

} // namespace velmora::progressiontest
