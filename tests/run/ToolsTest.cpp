#include "run/Tools.h"
#include "config/Initialization.h"
#include "menus/StartMenu.h"
#include "run/Game.h"

#include "platform/engine/Engine.h"
#include "platform/services/CacheFolder.h"
#include "platform/services/MemoryLog.h"

#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace velmora {
namespace {

class ToolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto config = std::make_shared<Data>();
        config->achievements.resize(4);
        data = config;
        Initialization::data = config;
    }
    // No score display here consumes a continue flag set by a test: it is put back for the tests after
    // this one in the same process.
    void TearDown() override { Game::continueGame = false; }
    void Load() {
        auto root = std::make_unique<platform::Node>("");
        root->CreateChild("Tools").Add<Tools>();
        engine.StartScene(std::move(root), "Velmora");
        engine.Tick(0.02f);
    }

    platform::MemoryLog log;
    platform::Engine engine{platform::Engine::Options{}, log};
    std::shared_ptr<Data> data;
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
    Tools::achievementScore = {5, 5};
    Tools::challengeScore = 6;
    Tools::completed = true;
    Tools::challengeMode = true;
    Tools::challengeNumber = 3;
    Load();
    EXPECT_EQ(Tools::tools, engine.Root().Child("Tools")->Get<Tools>());
    EXPECT_EQ(Tools::achievementScore, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Tools::challengeScore, 0);
    EXPECT_FALSE(Tools::completed);
    EXPECT_TRUE(Tools::challengeMode);
    EXPECT_EQ(Tools::challengeNumber, 3);

    Tools::challengeScore = 6;
    Game::continueGame = true;
    data->achievements.clear();
    Load();
    EXPECT_EQ(Tools::challengeScore, 6);
    EXPECT_TRUE(Tools::achievementScore.empty());
}

TEST_F(ToolsTest, RestartKeepsAChallengeRunOnlyWhenTheRunIsRestarted) {
    Load();
    for (bool restarted : {true, false}) {
        Tools::challengeMode = true;
        Tools::challengeNumber = 2;
        StartMenu::restarted = restarted;
        Tools::RestartGame();
        EXPECT_EQ(Tools::challengeMode, restarted);
        EXPECT_EQ(Tools::challengeNumber, 2);
        EXPECT_TRUE(engine.SceneLoadPending());
    }
}

TEST_F(ToolsTest, QuitEmptiesTheCacheFolderAndKeepsIt) {
    const platform::test::TempFolder folder;
    const std::filesystem::path& dir = folder.path;
    std::filesystem::create_directories(dir / "shots/old");
    std::ofstream(dir / "a.tmp") << "x";
    std::ofstream(dir / "shots/old/b.png") << "y";
    platform::CacheFolder cache(dir);
    engine.services.cache = &cache;
    Load();
    Tools::ExitGame();
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(engine.ExitStatus(), 0);
    engine.RunQuitHooks();
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

} // namespace
} // namespace velmora
