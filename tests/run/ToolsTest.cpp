/*
 * Checks logging on demand, the reset of run counters when a scene loads, restarting and quitting.
 * The counters and challenge settings are class-level, so tests fill them before loading a scene
 * that holds just the component, then see what its activation clears and what it keeps. Restart
 * and quit are only requested by the calls under test; the quit hooks are run by hand.
 */
#include "run/Tools.h"
#include "config/Initialization.h"
#include "menus/StartMenu.h"
#include "run/Game.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/services/CacheFolder.h"

#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace velmora::test {
namespace {

class ToolsTest : public GameFixture {
  protected:
    // No resources: an empty folder of the test's own.
    ToolsTest() : GameFixture({.resources = {}}) { frame = 0.02f; }

    void SetUp() override {
        GameFixture::SetUp();
        // Loading makes one counter for each of these four achievements.
        Configure().achievements.resize(4);
    }
    void Load() {
        StartScene([](platform::Node& root) { root.CreateChild("Tools").Add<Tools>(); });
    }
};

TEST_F(ToolsTest, DisplayLogWritesExactlyTheMessageOnlyWhenLogsAreOn) {
    const std::string message = "<b>(Wallet)</b> Coins added: 1 Total: 1";
    Tools::DisplayLog(message);
    EXPECT_TRUE(log.lines.empty());
    data->settings.showLogs = true;
    Tools::DisplayLog(message);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, platform::LogLevel::Info);
    EXPECT_EQ(log.lines[0].message, message);
}

TEST_F(ToolsTest, FirstActivationResetsTheRunCountersAndKeepsChallengeProgressAfterAContinue) {
    // Two old counters against four achievements show that the list is rebuilt to the configured
    // size, not merely zeroed.
    Tools::achievementScore = {5, 5};
    Tools::challengeScore = 6;
    Tools::completed = true;
    Tools::challengeMode = true;
    Tools::challengeNumber = 3;
    Load();
    EXPECT_EQ(Tools::tools, engine->Root().Child("Tools")->Get<Tools>());
    EXPECT_EQ(Tools::achievementScore, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Tools::challengeScore, 0);
    EXPECT_FALSE(Tools::completed);
    EXPECT_TRUE(Tools::challengeMode);
    EXPECT_EQ(Tools::challengeNumber, 3);

    Tools::challengeScore = 6;
    // A continue spares the challenge score only. The achievement counters are still rebuilt, here
    // to an empty list because the achievements were cleared.
    Game::continueGame = true;
    data->achievements.clear();
    Load();
    EXPECT_EQ(Tools::challengeScore, 6);
    EXPECT_TRUE(Tools::achievementScore.empty());
}

TEST_F(ToolsTest, RestartKeepsAChallengeRunOnlyWhenTheRunIsRestarted) {
    Load();
    for (bool restarted : {true, false}) {
        // Set again on each pass, since a restart that is not of the run clears the mode. The
        // number stays either way, so the mode alone tells whether a challenge is being played.
        Tools::challengeMode = true;
        Tools::challengeNumber = 2;
        StartMenu::restarted = restarted;
        Tools::RestartGame();
        EXPECT_EQ(Tools::challengeMode, restarted);
        EXPECT_EQ(Tools::challengeNumber, 2);
        EXPECT_TRUE(engine->SceneLoadPending());
    }
}

TEST_F(ToolsTest, QuitEmptiesTheCacheFolderAndKeepsIt) {
    const platform::test::TempFolder cacheFolder;
    const std::filesystem::path& cacheDir = cacheFolder.path;
    // The nested folders show that whole trees are removed, not just files at the top.
    std::filesystem::create_directories(cacheDir / "shots/old");
    std::ofstream(cacheDir / "a.tmp") << "x";
    std::ofstream(cacheDir / "shots/old/b.png") << "y";
    platform::CacheFolder cache(cacheDir);
    engine->services.cache = &cache;
    Load();
    Tools::ExitGame();
    EXPECT_TRUE(engine->QuitRequested());
    EXPECT_EQ(engine->ExitStatus(), 0);
    // The folder is checked only after the hooks, when everything belonging to the quit has run.
    engine->RunQuitHooks();
    EXPECT_TRUE(std::filesystem::is_directory(cacheDir));
    EXPECT_TRUE(std::filesystem::is_empty(cacheDir));
}

} // namespace
} // namespace velmora::test
