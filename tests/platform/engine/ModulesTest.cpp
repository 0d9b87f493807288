// The game's executable maps the window's libraries (SDL, its image, font and audio libraries) and
// libcurl with TLS only when a run first uses them, and a run whose module is missing says so and ends
// safely. The libraries a run loads come from the dynamic loader's own account (LD_DEBUG=libs).
#include "tests/fixtures/GameProcess.h"
#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

using velmora::test::GameProcess;
using velmora::test::Lines;
using velmora::test::Outcome;

// A run of `executable`; `loaded` gets the file name of every library the loader started.
Outcome RunTraced(const std::filesystem::path& executable, const std::vector<std::string>& args,
                  const test::TempFolder& folder, std::vector<std::string>& loaded) {
    setenv("LD_DEBUG", "libs", 1);
    GameProcess process(executable, args, folder / "out", folder / "err");
    unsetenv("LD_DEBUG"); // the child has its environment; later runs of this process go without
    Outcome outcome = process.Wait();
    std::string err;
    for (const std::string& line : Lines(outcome.err)) {
        // The loader's lines start with the process id and a colon.
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || line.find_first_not_of(" 0123456789") != colon) {
            err += line + "\n";
        } else if (const size_t at = line.find("calling init: "); at != std::string::npos) {
            loaded.push_back(std::filesystem::path(line.substr(at + 14)).filename().string());
        }
    }
    outcome.err = err;
    return outcome;
}

bool Holds(const std::vector<std::string>& loaded, const std::string& name) {
    for (const std::string& file : loaded) {
        if (file.starts_with(name)) {
            return true;
        }
    }
    return false;
}

// A stored player who is registered already: the first scene asks the leaderboard for its list.
const std::string kRegistered = "store Username string Ada\nstore PlayerID int 4\n";

TEST(Modules, ARunMapsTheWindowAndHttpLibrariesOnlyWhenItUsesThem) {
    const std::string game = VELMORA_BINARY_DIR "/velmora";
    // Libraries of the window backend and of HTTP.
    const std::vector<std::string> window{"velmora-window.so", "libSDL2-2.0",   "libSDL2_image",
                                          "libSDL2_ttf",       "libSDL2_mixer", "libfreetype"};
    const std::vector<std::string> http{"velmora-http.so", "libcurl", "libssl"};
    struct Case {
        const char* run;
        std::vector<std::string> args;
        std::string script; // none when empty
        int status;
        bool usesWindow, usesHttp;
    };
    const Case cases[] = {
        {"--version", {"--version"}, "", 0, false, false},
        {"--help", {"--help"}, "", 0, false, false},
        {"a bad argument", {"--seed", "x"}, "", 2, false, false},
        {"headless play offline",
         {"--headless", "--offline"},
         "wait 1\npress Canvas/Start Menu/Panel/Name\ntype Ada\nkey enter\nwait 2\nprefs\n",
         0,
         false,
         false},
        {"a screenshot", {"--headless", "--offline"}, "wait 0.5\nscreenshot menu\n", 0, true, false},
        {"a request",
         {"--headless", "--online", "--leaderboard", "http://127.0.0.1:1/"},
         kRegistered + "wait 1\n",
         0,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        const test::TempFolder folder;
        std::vector<std::string> args = c.args;
        if (!c.script.empty()) {
            folder.Write("script.txt", c.script);
            for (const char* more : {"--seed", "1", "--prefs", ":memory:", "--screenshots"}) {
                args.push_back(more);
            }
            args.push_back((folder / "shots").string());
            args.push_back("--script");
            args.push_back((folder / "script.txt").string());
        }
        std::vector<std::string> loaded;
        const Outcome o = RunTraced(game, args, folder, loaded);
        EXPECT_EQ(o.status, c.status) << o.err;
        ASSERT_TRUE(Holds(loaded, "libc.so")) << "no account of the loader's";
        for (const std::string& library : window) {
            EXPECT_EQ(Holds(loaded, library), c.usesWindow) << library;
        }
        for (const std::string& library : http) {
            EXPECT_EQ(Holds(loaded, library), c.usesHttp) << library;
        }
        if (c.usesWindow) {
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / "shots/menu.png"));
        }
    }
}

TEST(Modules, AMissingModuleEndsTheRunThatNeedsItWithItsName) {
    const test::TempFolder folder;
    // The executable alone in a folder, its modules not beside it.
    const std::filesystem::path alone = folder / "velmora";
    std::filesystem::copy_file(VELMORA_BINARY_DIR "/velmora", alone);
    const std::vector<std::string> resources{"--resources", VELMORA_RESOURCES, "--seed",
                                             "1",           "--prefs",         ":memory:"};
    const auto play = [&](std::vector<std::string> args, const std::string& script) {
        args.insert(args.end(), resources.begin(), resources.end());
        if (!script.empty()) {
            folder.Write("script.txt", script);
            args.insert(args.end(), {"--headless", "--screenshots", (folder / "shots").string(), "--script",
                                     (folder / "script.txt").string()});
        }
        std::vector<std::string> loaded;
        return RunTraced(alone, args, folder, loaded);
    };

    // A window: nothing opens, and the reason names the module (the scene it is not given to would end a
    // window that opened).
    Outcome o = play({"--scene", "Nope"}, "");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("velmora: no window: cannot load " + (folder / "velmora-window.so").string()),
              std::string::npos)
        << o.err;

    // A screenshot fails as a script command does.
    o = play({"--offline"}, "wait 0.2\nscreenshot menu\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("line 2: screenshot: cannot load " + (folder / "velmora-window.so").string()),
              std::string::npos)
        << o.err;

    // Requests fail as network errors, said once, and the game plays on.
    o = play({"--online", "--leaderboard", "http://127.0.0.1:1/"},
             kRegistered + "wait 1\nfind Canvas/Main Menu\nwait 1\nfind Canvas/Main Menu\n");
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string said =
        "ERROR HTTP is unavailable: cannot load " + (folder / "velmora-http.so").string();
    const size_t first = o.out.find(said);
    EXPECT_NE(first, std::string::npos) << o.out;
    EXPECT_EQ(o.out.find(said, first + 1), std::string::npos) << o.out;
    EXPECT_EQ(Lines(o.out).back().rfind("Canvas/Main Menu\tactive=1", 0), 0u) << o.out;
}

} // namespace
} // namespace platform
