#pragma once

#include "menus/MainMenu.h"
#include "menus/StartMenu.h"
#include "progression/Wallet.h"
#include "run/Game.h"
#include "run/Score.h"
#include "run/Tools.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/engine/LaunchOptions.h"
#include "platform/engine/ServiceSet.h"
#include "platform/scene/Node.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/OpacityGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora::test {

// The shipped scenes with the services of a headless launch (offline, the clock on game time from the
// real date), the store still the test's own in memory; seed 7, ticked at 60 frames a second.
class MenusFixture : public GameFixture {
  protected:
    MenusFixture() : GameFixture({.resources = kResources, .seed = 7}) {}

    void SetUp() override {
        GameFixture::SetUp();
        UseHeadlessServices();
    }
    void TearDown() override {
        GameFixture::TearDown();
        set.reset();
    }
    // The next case of a table as a new launch, its services new too.
    void Relaunch() {
        GameFixture::Relaunch();
        UseHeadlessServices();
    }

    // A click on the control at `path`, as the scripted `press` makes it.
    bool Press(const std::string& path) {
        std::string error;
        if (!platform::PressControl(*engine, path, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        Tick();
        if (!platform::ReleaseControl(*engine, path, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        Tick();
        return true;
    }
    // Whether a panel closed by scaling it to 0 is open.
    bool Open(const std::string& path) { return At(path).localScale.x > 0.5f; }

    std::unique_ptr<platform::ServiceSet> set;

  private:
    void UseHeadlessServices() {
        platform::LaunchOptions launch;
        launch.headless = true;
        launch.prefs = ":memory:";
        launch.online = false;
        set = std::make_unique<platform::ServiceSet>();
        std::string error;
        EXPECT_TRUE(set->Create(launch, log, true, error)) << error;
        set->Apply(engine->services);
        engine->services.prefs = &prefs;
        set->ads->Attach(*engine);
    }
};

} // namespace velmora::test
