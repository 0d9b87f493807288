#pragma once

#include "config/Initialization.h"
#include "menus/MainMenu.h"
#include "menus/StartMenu.h"
#include "progression/Rewards.h"
#include "run/Game.h"
#include "run/Tools.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace velmora::test {

// A configuration with logs, achievements and challenges on and the sprites of their states, ticks of
// 0.02 s; the game's resources unless the suite names another folder.
class ProgressionFixture : public GameFixture {
  protected:
    explicit ProgressionFixture(const std::filesystem::path& resources = kResources)
        : GameFixture({.resources = resources}) {
        frame = 0.02f;
    }

    void SetUp() override {
        GameFixture::SetUp();
        Data& config = Configure();
        config.settings.showLogs = true;
        config.general.achievementsActive = true;
        config.general.challengesActive = true;
        config.sprites.achievementStars = {"Stars1.svg", "Stars2.svg", "Stars3.svg"};
        config.sprites.challengeActive = "Active.svg";
        config.sprites.challengeComplete = "Complete.svg";
        config.sprites.challengeReward = "Reward.svg";
    }

    // Starts a new scene (a scene load) of the parts `build` adds under a root that already holds the
    // toolbox, as every game scene does, and runs its first tick, where first activations happen.
    void LoadParts(const std::function<void(platform::Node& root)>& build = {}) {
        StartScene([&build](platform::Node& root) {
            root.CreateChild("Tools").Add<Tools>();
            if (build) {
                build(root);
            }
        });
    }
};

} // namespace velmora::test
