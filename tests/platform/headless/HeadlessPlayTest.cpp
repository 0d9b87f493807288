// Runs the real `velmora` executable headless on the fixture scenes of tests/fixtures/headless.
#include <gtest/gtest.h>

#include "tests/fixtures/GameProcess.h"
#include "tests/platform/services/TempFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace platform::headless {
namespace {

// The macro has to be a string literal, as it is joined to "/headless" at compile time. kResources
// may use this constant because variables of one file are initialised in the order they are
// defined.
const std::string kFixtures = VELMORA_TEST_FIXTURES "/headless";
const std::string kResources = kFixtures + "/resources";

using velmora::test::Lines;
using velmora::test::Outcome;
using velmora::test::ReadFile;

// Runs velmora with these arguments to its end.
Outcome Velmora(const std::vector<std::string>& args) {
    return velmora::test::Play(args);
}

// Only the seed varies, so any difference between two runs with these arguments comes from it.
std::vector<std::string> PlayArgs(const std::string& seed) {
    return {"--headless", "--resources",          kResources, "--scene", "Play", "--seed", seed,
            "--script",   kFixtures + "/play.txt"};
}

TEST(HeadlessPlay, SameSeedAndScriptGiveIdenticalOutput) {
    Outcome first = Velmora(PlayArgs("42"));
    Outcome second = Velmora(PlayArgs("42"));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, second.out); // byte for byte
    // Without this check the comparison above would also pass for a game that ignores its seed.
    EXPECT_NE(first.out, Velmora(PlayArgs("43")).out);

    // What the script did, in the output's formats.
    std::vector<std::string> lines = Lines(first.out);
    auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // For lines whose tail is left open here, such as the clock's ticks; has() wants the whole
    // line.
    auto hasPrefix = [&lines](const std::string& prefix) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.starts_with(prefix); });
    };
    // front() on an empty vector is undefined, so a run without output has to stop the test here.
    ASSERT_FALSE(lines.empty());
    // Times are those of 60 ticks a second, rounded to milliseconds: tick 1 ends at 1/60 = 0.017
    // and tick 31 at 31/60 = 0.517.
    EXPECT_EQ(lines.front(), "[t=0.017] INFO clock start");
    EXPECT_TRUE(hasPrefix("[t=0.250] INFO clock tick 1 "));
    EXPECT_TRUE(hasPrefix("[t=1.000] ERROR clock tick 4 "));
    EXPECT_TRUE(hasPrefix("[t=0.700] INFO slow tick 1 "));
    // Ticks 31 to 33 carry the left swipe, 34 to 36 the swipe up.
    EXPECT_TRUE(has("[t=0.517] INFO touch began 640.000,360.000"));
    // The left swipe covers 72 pixels, from x 640 to 568. The swipe up then shows a y of 560,
    // above the middle at 360, so y grows upwards in these lines.
    EXPECT_TRUE(has("[t=0.533] INFO touch moved 568.000,360.000"));
    EXPECT_TRUE(has("[t=0.550] INFO touch ended 568.000,360.000"));
    EXPECT_TRUE(has("[t=0.583] INFO touch moved 640.000,560.000"));
    EXPECT_TRUE(has("[t=0.617] INFO touch began 100.000,50.000"));
    EXPECT_TRUE(has("[t=0.650] INFO back key"));
    EXPECT_TRUE(has("Hud\tactive=1\tpos=12.500,-40.000\tscale=1.000,1.000"));
    EXPECT_TRUE(has("Hud/Best Score\tactive=1\tpos=0.000,2.250\tscale=2.000,2.000"));
    EXPECT_TRUE(has("Hud/Hidden\tactive=0\tpos=0.000,0.000\tscale=1.000,1.000"));
    EXPECT_TRUE(hasPrefix("[t=1.400] INFO slow tick 2 "));
    // Quit hooks run once, at the end; nothing after `quit` ran.
    ASSERT_GE(lines.size(), 2u);
    // The size check before this keeps the unsigned subtraction from wrapping round when there are
    // fewer than two lines.
    EXPECT_EQ(lines[lines.size() - 2], "[t=1.900] INFO clock quit");
    EXPECT_EQ(lines.back(), "[t=1.900] INFO slow quit");
    EXPECT_FALSE(hasPrefix("Nowhere"));
}

TEST(HeadlessPlay, WithoutAScriptTheGameRunsUntilItQuitsOrForAMinute) {
    // No --script is given, so the scene itself has to end the run, here at its third tick after
    // 1.5 s.
    Outcome quits = Velmora({"--headless", "--resources", kResources, "--scene", "Quits", "--seed", "1"});
    EXPECT_EQ(quits.status, 0) << quits.err;
    std::vector<std::string> lines = Lines(quits.out);
    ASSERT_EQ(lines.size(), 5u) << quits.out;
    EXPECT_TRUE(lines[3].starts_with("[t=1.500] INFO clock tick 3 "));
    EXPECT_EQ(lines[4], "[t=1.500] INFO clock quit");

    // At 20 frames a second the minute takes 1200 ticks instead of 3600. This scene does not quit
    // by itself, so the time limit ends it, and the quit hook still logs its line.
    Outcome endless = Velmora({"--headless", "--resources", kResources, "--scene", "Endless", "--fps", "20"});
    EXPECT_EQ(endless.status, 0) << endless.err;
    lines = Lines(endless.out);
    ASSERT_EQ(lines.size(), 8u) << endless.out;
    EXPECT_TRUE(lines[6].starts_with("[t=60.000] INFO clock tick 6 "));
    EXPECT_EQ(lines[7], "[t=60.000] INFO clock quit");
}

TEST(HeadlessPlay, TheTickerSceneEchoesTypedTextAndItsFieldConfirmsOnEnter) {
    // The game's own resources (next to the executable), not the fixtures.
    Outcome o =
        Velmora({"--headless", "--scene", "Ticker", "--seed", "1", "--script", kFixtures + "/type.txt"});
    EXPECT_EQ(o.status, 1); // the last line types with no field focused: the enter key ended the edit
    EXPECT_EQ(o.err, "line 5: type: no text field has the focus\n");
    // The enter key is logged as a backslash and an n, which keeps the entry on one line, and the
    // field confirms within the same tick. The quit line shows that the hooks run even though the
    // script failed.
    EXPECT_EQ(Lines(o.out),
              (std::vector<std::string>{
                  "[t=0.017] INFO ticker start", "[t=0.017] INFO touch began 640.000,360.000",
                  "[t=0.033] INFO touch ended 640.000,360.000", "[t=0.050] INFO typed Ada L",
                  "[t=0.067] INFO typed \\n", "[t=0.067] INFO entered Ada L", "[t=0.067] INFO ticker quit"}));
}

// A recorded session's first lines set the launch where the command line says nothing, and the keys the
// store starts with (in memory: the player's own store is never replaced).
TEST(HeadlessPlay, LaunchLinesStandInForOptionsTheCommandLineDoesNotGive) {
    platform::test::TempFolder folder;
    auto script = [&folder](const std::string& name, const std::string& text) {
        const std::string path = (folder.path / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the game is started on it.
        std::ofstream(path) << text;
        return path;
    };
    // The launch line names the seed and the scene, and the store lines give two starting keys.
    // The \x20 is an escaped space, because a plain one would end the word.
    const std::string launched =
        script("launched.txt", "launch --seed 5 --scene Ticker\n"
                               "store Greeting string hi\\x20there\nstore Count int -3\n"
                               "wait 1.2\nprefs\n");
    const std::string plain = script("plain.txt", "wait 1.2\n");
    // The game's log lines, without what `prefs` printed.
    auto logLines = [](const Outcome& o) {
        std::vector<std::string> lines = Lines(o.out);
        // Only the launched script runs "prefs"; what that prints does not start with "[t=" and
        // would otherwise make the two runs differ.
        std::erase_if(lines, [](const std::string& l) { return !l.starts_with("[t="); });
        return lines;
    };
    // The reference run: the same seed and scene as in the launch line, but given as options, with
    // a store in memory.
    Outcome seeded =
        Velmora({"--headless", "--scene", "Ticker", "--prefs", ":memory:", "--seed", "5", "--script", plain});
    Outcome fromScript = Velmora({"--headless", "--script", launched});
    ASSERT_EQ(fromScript.status, 0) << fromScript.err;
    EXPECT_EQ(logLines(fromScript), logLines(seeded));
    // Each key is printed as name, type and value with tabs between, in name order and with the
    // escape turned back into a space.
    EXPECT_NE(fromScript.out.find("\nCount\tint\t-3\nGreeting\tstring\thi there\n"), std::string::npos)
        << fromScript.out;
    // The command line wins.
    Outcome reseeded = Velmora({"--headless", "--seed", "6", "--script", launched});
    Outcome six =
        Velmora({"--headless", "--scene", "Ticker", "--prefs", ":memory:", "--seed", "6", "--script", plain});
    // Seeds 5 and 6 must differ visibly, or the next check would pass even if the script's seed
    // had won.
    EXPECT_NE(logLines(seeded), logLines(six));
    EXPECT_EQ(logLines(reseeded), logLines(six));

    Outcome late = Velmora({"--headless", "--script", script("late.txt", "wait 1\nlaunch --seed 1\n")});
    // Status 2, not 1: the script is refused as bad input, although its first line alone would be
    // fine.
    EXPECT_EQ(late.status, 2);
    EXPECT_TRUE(
        late.err.ends_with("late.txt: line 2: launch: only at the top of a script, before every other "
                           "command\n"))
        << late.err;
}

TEST(HeadlessPlay, ExitStatusesAndTheirMessages) {
    // Status 1 stands for a script command that failed during play, 2 for input refused as bad. In
    // both cases the reason goes to stderr.
    Outcome fails = Velmora({"--headless", "--resources", kResources, "--scene", "Play", "--seed", "1",
                             "--script", kFixtures + "/fails.txt"});
    EXPECT_EQ(fails.status, 1);
    EXPECT_EQ(fails.err, "line 2: find: no node at \"Hud/Missing\"\n");
    EXPECT_TRUE(fails.out.ends_with("[t=0.300] INFO slow quit\n")) << fails.out; // quit hooks still ran

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each err is the start of stderr, since a hint such as the "Try" line may follow. The cases
    // cover an option out of range, a broken scene file, an unknown scene, a missing folder, a
    // malformed or unreadable script and options that exclude each other.
    const Case cases[] = {
        {{"--headless", "--fps", "0"}, "velmora: --fps expects a whole number from 1 to 1000, not \"0\"\n"},
        {{"--headless", "--resources", kResources, "--scene", "Broken"},
         kResources + "/Scenes/Broken.json: /nodes/0/components/0/interval: expected a number\n"},
        {{"--headless", "--resources", kResources, "--scene", "Nothing"},
         "velmora: no scene \"Nothing\" in " + kResources +
             "/Scenes; the scenes: Broken Endless Play Quits\n"},
        {{"--headless", "--resources", kResources + "/none"},
         "velmora: no resources folder at " + kResources + "/none\n"},
        {{"--headless", "--resources", kResources, "--scene", "Play", "--script",
          kFixtures + "/malformed.txt"},
         kFixtures + "/malformed.txt: line 2: unknown command \"jump\"\n"},
        {{"--headless", "--resources", kResources, "--script", kFixtures + "/none.txt"},
         "velmora: cannot read the script " + kFixtures + "/none.txt\n"},
        {{"--headless", "--record", "session.txt"},
         "velmora: --record records a window's session; headless play is a script already\n"
         "Try 'velmora --help'.\n"},
    };
    for (const auto& c : cases) {
        Outcome o = Velmora(c.args);
        EXPECT_EQ(o.status, 2) << c.err;
        EXPECT_TRUE(o.err.starts_with(c.err)) << "got: " << o.err;
        EXPECT_EQ(o.out, "") << c.err; // bad input stops before anything runs
    }

    Outcome help = Velmora({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: velmora [OPTIONS]"));
    // What a newcomer looks for first: the controls, where files go, how to report a bug.
    for (const char* topic : {"Controls", "change lanes", "jump", "F11", "F12", "Escape", "prefs.sqlite",
                              "velmora.1.log", "Velmora-*.png", "Reporting a bug", "--version", "--seed N"}) {
        // Only the presence of each topic is checked, so the help text can be reworded freely
        // around these words.
        EXPECT_NE(help.out.find(topic), std::string::npos) << topic;
    }
    Outcome version = Velmora({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("velmora ")) << version.out;
}

// The game's own resources seen through a folder of symbolic links, so a case can swap one file.
struct MirroredResources {
    // The body can already use root although it is declared further down, because members are
    // initialised before the constructor's body runs.
    MirroredResources() {
        const std::filesystem::path from = VELMORA_BINARY_DIR "/resources";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
            // The path relative to the source is appended to the mirror's root. The iterator
            // yields a folder before its contents, so the folder for a link is there when the link
            // is made.
            const std::filesystem::path to = root / std::filesystem::relative(entry.path(), from);
            if (entry.is_directory()) {
                std::filesystem::create_directories(to);
            } else {
                std::filesystem::create_symlink(entry.path(), to);
            }
        }
    }
    // Replaces a file (or the link to it) by this text.
    void Write(const std::string& relative, const std::string& text) {
        // Removing comes first because writing through the link would change the game's own file;
        // remove deletes the link and leaves its target alone.
        std::filesystem::remove(root / relative);
        temp.Write("resources/" + relative, text);
    }
    std::string Read(const std::string& relative) { return ReadFile(root / relative); }

    platform::test::TempFolder temp;
    // Built from temp, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    std::filesystem::path root = temp / "resources";
};

// Plants the broken files that need no edit first, then runs the game once per case. An expected
// status of 2 also rules out a crash or a kill by a signal, which a stack overflow or exhausted
// memory would cause.
TEST(HeadlessPlay, BadResourcesEndWithTheFileThePointerAndStatusTwoNeverASignal) {
    MirroredResources res;
    const std::string r = res.root.string() + "/";
    std::string deep = "{\"name\": \"n\"}";
    // Built from the inside out: each pass wraps the text so far as the only child of a new node,
    // giving about 20,000 levels. A reader that recursed without a limit could run out of stack on
    // it.
    for (int i = 0; i < 20000; ++i) {
        deep = "{\"name\": \"n\", \"children\": [" + deep + "]}";
    }
    res.Write("Scenes/Deep.json", "{\"nodes\": [" + deep + "]}");
    std::string deepPointer = "/nodes/0";
    // "/nodes/0" is level 1, so a hundred "/children/0" steps lead to level 101, the first one
    // beyond the limit of 100.
    for (int i = 0; i < 100; ++i) {
        deepPointer += "/children/0";
    }
    res.Write("Scenes/Fifo.json", R"({"nodes": [{"template": "Game/Fifo"}]})");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes, so the type of
    // the file has to be checked before it is opened.
    ASSERT_EQ(::mkfifo((res.root / "Game/Fifo.json").c_str(), 0600), 0);
    // Reading /dev/zero never reaches an end, so a loader that followed this link and read to the
    // end would not finish.
    std::filesystem::create_symlink("/dev/zero", res.root / "Scenes/Zero.json");
    res.Write("Scenes/Escape.json", R"({"nodes": [{"template": "../../../../../../../../dev/zero"}]})");
    // Twelve seconds of play, enough for a wave to place the first coin, which the clip cases
    // below depend on.
    res.Write("wait.txt", "wait 12\n");
    // Lists multiplied until they would exhaust memory or the contact check: a node's components, a node's
    // children, and a scene of copies of a large template.
    const auto repeat = [](const std::string& item, int times) {
        // repeat("x", 3) gives "[x,x,x]": the comma goes in front of each item but the first.
        std::string list;
        for (int i = 0; i < times; ++i) {
            list += (i == 0 ? "" : ",") + item;
        }
        return "[" + list + "]";
    };
    res.Write("Game/ManyComponents.json",
              R"({"name": "n", "components": )" + repeat(R"({"type": "Collider"})", 10000) + "}");
    res.Write("Scenes/ManyComponents.json", R"({"nodes": [{"template": "Game/ManyComponents"}]})");
    res.Write("Scenes/ManyChildren.json", R"({"nodes": [{"name": "Scenery", "children": )" +
                                              repeat(R"({"name": "Tree"})", 10000) + "}]}");
    res.Write("Game/Block.json", R"({"name": "b", "children": )" + repeat(R"({"name": "c"})", 400) + "}");
    // A copy of the block has 1 + 400 = 401 nodes. Twelve copies make 4812 and the thirteenth
    // 5213, so the limit of 5000 is passed at index 12, the "/nodes/12" expected below.
    res.Write("Scenes/ManyNodes.json", R"({"nodes": )" + repeat(R"({"template": "Game/Block"})", 20) + "}");

    // Each case changes one file of the mirror (put back after it) and runs a scene.
    struct Case {
        std::string what;
        std::string file; // of the mirror, with the text it gets ("" to leave it)
        // Takes the file's whole text and returns the changed one. It is null when file is empty
        // and must not be called then.
        std::function<std::string(std::string)> edit;
        std::string scene;
        std::string err; // stderr, whole
    };
    const auto replace = [](std::string from, std::string to) {
        // Captured by value, since the returned function is called long after the parameters of
        // this one are gone.
        return [from, to](std::string text) {
            const size_t at = text.find(from);
            // Reports a resource that no longer holds the text, which would otherwise show up only
            // as a puzzling difference in the game's output.
            EXPECT_NE(at, std::string::npos) << from;
            // Only the first occurrence is replaced; without one the text is returned as it was.
            return at == std::string::npos ? text : text.replace(at, from.size(), to);
        };
    };
    // The bonusChance edit puts 1e400 in as the value and hands the old value to a new key "x", so
    // the file stays well-formed JSON and only the number is at fault. The messages share one
    // form: the file, a pointer to the place in it, and the reason.
    const Case cases[] = {
        // First loaded during play: the coin's clip when a wave first places a coin.
        {"a missing clip", "Game/Prefab/Pickups/1_Coin.json",
         replace("Animations/Pickups/Bob", "Animations/Pickups/Nope"), "Drive",
         r + "Animations/Pickups/Nope.json: /: cannot open the file\n"},
        {"a broken clip", "Animations/Pickups/Bob.json", replace("\"position.y\"", "\"position.q\""), "Drive",
         r + "Animations/Pickups/Bob.json: /tracks/0/property: unknown property \"position.q\": no component "
             "type position\n"},
        {"a number beyond a double in the configuration", "Data/Data.json",
         replace("\"bonusChance\": ", "\"bonusChance\": 1e400, \"x\": "), "Velmora",
         r + "Data/Data.json: /settings/bonusChance: number out of range\n"},
        {"a field of the wrong type in the configuration", "Data/Data.json",
         replace("\"showLogs\": true", "\"showLogs\": 1"), "Velmora",
         r + "Data/Data.json: /settings/showLogs: expected true or false\n"},
        {"nodes nested 20,000 deep", "", nullptr, "Deep",
         r + "Scenes/Deep.json: " + deepPointer + ": nodes nested more than 100 levels deep\n"},
        {"a template with 10,000 components on a node", "", nullptr, "ManyComponents",
         r + "Game/ManyComponents.json: /components: more than 32 components on a node (10000)\n"},
        {"a node with 10,000 children", "", nullptr, "ManyChildren",
         r + "Scenes/ManyChildren.json: /nodes/0/children: more than 500 children of a node (10000)\n"},
        {"a scene of 20 copies of a 401-node template", "", nullptr, "ManyNodes",
         r + "Scenes/ManyNodes.json: /nodes/12: more than 5000 nodes in the file\n"},
        {"a template that is a FIFO", "", nullptr, "Fifo", r + "Game/Fifo.json: /: not a regular file\n"},
        {"a scene that links to /dev/zero", "", nullptr, "Zero",
         r + "Scenes/Zero.json: /: not a regular file\n"},
        {"a template path out of the folder", "", nullptr, "Escape",
         r + "../../../../../../../../dev/zero.json: /: outside the resources folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read through the link, so this is the game's own text; the file that is put back later
        // is a plain copy of it.
        const std::string before = c.file.empty() ? "" : res.Read(c.file);
        if (!c.file.empty()) {
            res.Write(c.file, c.edit(before));
        }
        Outcome o = Velmora({"--headless", "--resources", res.root.string(), "--scene", c.scene, "--seed",
                             "1", "--prefs", ":memory:", "--script", r + "wait.txt"});
        // This holds for the clip cases too, where the bad file is met only after play has begun.
        EXPECT_EQ(o.status, 2);
        // Compared whole, so a second message or a stray warning on stderr fails the case.
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out.find("ERROR"), std::string::npos) << o.out; // reported once, on stderr
        if (!c.file.empty()) {
            // Put back before the next case, since all the cases share one mirror and a leftover
            // fault could stop a later scene first.
            res.Write(c.file, before);
        }
    }
}

} // namespace
} // namespace platform::headless
