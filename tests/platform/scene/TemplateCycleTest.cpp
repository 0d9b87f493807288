/*
 * Loads templates that include themselves and expects a DataError naming the file and the place of
 * the include that closes the circle. A scene that uses one template twice must still load, so
 * repeated use alone is no error.
 */
#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/Probe.h"
#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform::test {
namespace {

// A template that includes itself, directly or through another, is a data error, not endless recursion.
TEST(TemplateCycle, ATemplateIncludingItselfIsADataError) {
    // Declared first and so destroyed last: `dir` refers into it, and the engines below read from
    // it.
    platform::test::TempFolder folder;
    const std::filesystem::path& dir = folder.path;
    folder.Write("Game/Prefab/Self.json",
                 R"({"name": "Self", "children": [{"template": "Game/Prefab/Self"}]})");
    folder.Write("Game/Prefab/A.json", R"({"name": "A", "children": [{"template": "Game/Prefab/B"}]})");
    folder.Write("Game/Prefab/B.json", R"({"name": "B", "children": [{"template": "Game/Prefab/A"}]})");
    folder.Write("Game/Prefab/Leaf.json", R"({"name": "Leaf"})");
    folder.Write(
        "Scenes/Twice.json",
        R"({"nodes": [{"template": "Game/Prefab/Leaf"}, {"template": "Game/Prefab/Leaf", "name": "Other"}]})");

    MemoryLog log;
    struct Case {
        const char* path;
        const char* file;
    };
    // Loading A includes B, whose child asks for A again while A is still being loaded, so the
    // error is in B.json and not in the file requested. Both files hold the include at the same
    // pointer.
    for (const Case& c : {Case{"Game/Prefab/Self", "Self.json"}, Case{"Game/Prefab/A", "B.json"}}) {
        // A new engine for each case, so no template loaded by the previous one is still cached.
        Engine engine(Engine::Options{.resources = dir}, log);
        try {
            engine.resources.Template(c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const DataError& e) {
            EXPECT_TRUE(e.file.ends_with(c.file)) << e.what();
            EXPECT_EQ(e.pointer, "/children/0/template") << e.what();
            EXPECT_NE(e.message.find("includes itself"), std::string::npos) << e.what();
        }
    }

    // Using one template twice is no cycle.
    Engine engine(Engine::Options{.resources = dir}, log);
    // The second use overrides the name, which lets both instances be found separately.
    engine.LoadSceneNow("Twice");
    EXPECT_NE(engine.Root().Find("Leaf"), nullptr);
    EXPECT_NE(engine.Root().Find("Other"), nullptr);
}

} // namespace
} // namespace platform::test
