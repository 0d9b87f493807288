#pragma once

#include "menus/MainMenu.h"
#include "menus/StartMenu.h"
#include "progression/Wallet.h"
#include "run/Game.h"
#include "run/Score.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ServiceSet.h"
#include "platform/scene/Node.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/OpacityGroup.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::menustest {

// The shipped scenes with the services of a headless launch (offline, a store in memory that the test
// can read and fill), ticked at 60 frames a second.
class MenusScene {
  public:
    MenusScene() {
        platform::LaunchOptions options;
        options.headless = true;
        options.prefs = ":memory:";
        options.online = false;
        std::string error;
        EXPECT_TRUE(set.Create(options, log, true, error)) << error;
        set.Apply(engine.services);
        engine.services.prefs = &prefs;
        set.ads->Attach(engine);
        // Class-level state as at a new launch.
        StartMenu::restarted = false;
        StartMenu::startGame = false;
        Game::continueGame = false;
        Tools::challengeMode = false;
        MainMenu::openMenu = false;
    }

    void Load(const std::string& scene = "Velmora") {
        engine.LoadSceneNow(scene);
        Tick();
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.Tick(1.0f / 60.0f);
        }
    }
    void Run(float seconds) { Tick(static_cast<int>(seconds * 60.0f + 0.5f)); }

    platform::Node* Find(const std::string& path) { return engine.Root().Find(path); }
    platform::Node& At(const std::string& path) {
        platform::Node* node = Find(path);
        if (node == nullptr) {
            ADD_FAILURE() << "no node at " << path;
            static platform::Node none;
            return none;
        }
        return *node;
    }
    // A click on the control at `path`, as the scripted `press` makes it.
    bool Press(const std::string& path) {
        std::string error;
        if (!platform::PressControl(engine, path, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        Tick();
        if (!platform::ReleaseControl(engine, path, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        Tick();
        return true;
    }
    // Whether a panel closed by scaling it to 0 is open.
    bool Open(const std::string& path) { return At(path).localScale.x > 0.5f; }

    std::string ErrorLines() const {
        std::string errors;
        for (const auto& line : log.lines) {
            if (line.level == platform::LogLevel::Error) {
                errors += line.message + "\n";
            }
        }
        return errors;
    }

    platform::MemoryLog log;
    platform::ServiceSet set;
    platform::MemoryPreferenceStore prefs;
    platform::Engine engine{platform::Engine::Options{.resources = VELMORA_RESOURCES, .seed = 7}, log};
};

} // namespace velmora::menustest
