/*
 * Runs the Initialization component inside a real engine to check what a scene start leaves in its
 * static members. A good start must publish the same Data that LoadDataFile reads from the file
 * and take one sample of the network state. A bad file must leave data null and make the engine
 * quit with status 2 and a message that names the file and field.
 */
#include "config/Initialization.h"
#include "config/DataLoader.h"
#include "tests/fixtures/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace velmora::test {
namespace {

// The root is handed over to StartScene, so each start needs a newly built scene.
std::unique_ptr<platform::Node> SceneWithInitialization() {
    auto root = std::make_unique<platform::Node>("");
    root->CreateChild("Initialization").Add<Initialization>();
    return root;
}

using InitializationTest = GameFixture;

TEST_F(InitializationTest, LoadsTheConfigurationAndSamplesReachabilityAtEachLoad) {
    engine->services.reachability = nullptr;
    engine->StartScene(SceneWithInitialization(), "Velmora");
    ASSERT_NE(Initialization::data, nullptr);
    Data expected;
    std::string error;
    ASSERT_TRUE(LoadDataFile(std::filesystem::path(VELMORA_RESOURCES) / "Data/Data.json", expected, error));
    EXPECT_EQ(*Initialization::data, expected);
    EXPECT_FALSE(Initialization::isConnected); // no reachability service: offline
    EXPECT_FALSE(engine->QuitRequested());

    network.Set(true);
    engine->services.reachability = &network;
    engine->StartScene(SceneWithInitialization(), "Velmora");
    EXPECT_TRUE(Initialization::isConnected);
    network.Set(false);
    // A frame passes after the network goes down, to show that ticking does not refresh the flag;
    // the next scene start does.
    engine->Tick(0.02f);
    EXPECT_TRUE(Initialization::isConnected); // sampled once per load
    engine->StartScene(SceneWithInitialization(), "Velmora");
    EXPECT_FALSE(Initialization::isConnected);
}

TEST_F(InitializationTest, AMissingOrMalformedConfigurationStopsTheStartNamingTheField) {
    struct Case {
        const char* what;
        const char* text; // null: no file at all
        const char* mentions;
    };
    const Case cases[] = {
        {"no file", nullptr, "Data/Data.json: /: cannot open the file"},
        {"not JSON", "{\"general\": ", "Data/Data.json: /: not valid JSON (at line 1, column 13)"},
        {"a field of the wrong type", nullptr, "Data/Data.json: /settings/showLogs: expected true or false"},
        {"a number beyond a double", nullptr, "Data/Data.json: /settings/bonusChance: number out of range"},
    };
    // Changed before NewEngine runs in the loop, so the engines created there look for
    // Data/Data.json in this folder.
    options.resources = dir; // the test's own folder
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir / "Data");
        std::filesystem::create_directories(dir / "Data");
        if (c.text != nullptr) {
            // Without text there are two possibilities: a message about a settings field means an
            // altered copy of the real file is written, and any other leaves the file absent.
            std::ofstream(dir / "Data/Data.json") << c.text;
        } else if (std::string(c.mentions).find("/settings/") != std::string::npos) {
            std::ifstream in(std::filesystem::path(VELMORA_RESOURCES) / "Data/Data.json");
            std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const bool logs = std::string(c.mentions).find("showLogs") != std::string::npos;
            const std::string from = logs ? "\"showLogs\": true" : "\"bonusChance\": ";
            auto at = json.find(from);
            // The edit searches for exact text, including the single space after the colon, so a
            // reformatted asset stops the test here and not with a misleading load result.
            ASSERT_NE(at, std::string::npos);
            // For bonusChance the huge number goes in front of the old value, which moves to a new
            // key so the JSON stays well formed: "bonusChance": 5 would become "bonusChance":
            // 1e400, "x": 5. For showLogs this inserts nothing, and the replacement below turns
            // true into 1.
            json.insert(at + from.size(), logs ? "" : "1e400, \"x\": ");
            if (logs) {
                json.replace(at, from.size(), "\"showLogs\": 1");
            }
            std::ofstream(dir / "Data/Data.json") << json;
        }
        log.lines.clear();
        NewEngine();
        engine->StartScene(SceneWithInitialization(), "Velmora");
        EXPECT_EQ(Initialization::data, nullptr);
        EXPECT_TRUE(engine->QuitRequested());
        EXPECT_EQ(engine->ExitStatus(), 2);
        // Reported as every data error is, for the backend to print on stderr; nothing in the log.
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
        // The expected message is joined to the folder as if it were a path. This works because it
        // starts with the relative file name.
        EXPECT_EQ(engine->DataErrorText(), (dir / c.mentions).string());
        EXPECT_FALSE(Initialization::Config().settings.showLogs); // safe values until the quit
    }
}

} // namespace
} // namespace velmora::test
