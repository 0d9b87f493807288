/*
 * Runs short scripts against an Engine and checks what comes out: the input each tick delivers,
 * the ticks spent, the lines printed and the error returned. The fixture's Play sends the text
 * through ScriptParser::Parse and then ScriptRunner::Run, while an InputRecorder in the scene
 * notes what the game sees. Services outside the engine are reached through ScriptHooks, so a test
 * sets the hooks it needs before calling Play. Hooks, output, recorded ticks and engine time carry
 * over from one Play to the next within a test, which is why tests clear lists or compare
 * differences.
 */
#include "platform/headless/internal/ScriptRunner.h"
#include "platform/headless/internal/ScriptParser.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace platform::headless {
namespace {

// Records, per tick, the input the game saw ("began 640,360 | back | typed hi"; "" for none).
class InputRecorder : public Component {
  public:
    std::vector<std::string> ticks;

  protected:
    void OnFrame(float) override {
        const Input& in = GetEngine().input;
        std::string seen;
        auto add = [&seen](const std::string& s) { seen += (seen.empty() ? "" : " | ") + s; };
        for (const Touch& t : in.touches) {
            // Indexed by the numeric value of TouchPhase, so the order must match that enum, and a
            // phase added there needs a name here.
            static const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
            add(std::string(names[static_cast<int>(t.phase)]) + " " +
                ScriptRunner::FormatNumber(t.position.x) + "," + ScriptRunner::FormatNumber(t.position.y));
        }
        if (in.backKeyDown) {
            add("back");
        }
        if (!in.textTyped.empty()) {
            add("typed " + in.textTyped);
        }
        // Checked on each recorded frame, the fixture's first tick included. The positions
        // expected below rest on this size: 640,360 is its centre.
        EXPECT_EQ(in.screenWidth, 1280);
        EXPECT_EQ(in.screenHeight, 720);
        ticks.push_back(seen);
    }
};

// Makes the game itself ask to quit in the middle of a script, as opposed to the script's own quit
// command.
class Quitter : public Component {
  public:
    // Number of frames until the quit, the last one included. It must be set above 0, since the
    // count is lowered before it is compared.
    int afterFrames = 0;

  protected:
    void OnFrame(float) override {
        // With 3, the count goes 2, 1, 0 and the third frame quits. Later frames go negative, so
        // Quit is called once.
        if (--afterFrames == 0) {
            GetEngine().Quit();
        }
    }
};

class ScriptRunnerTest : public ::testing::Test {
  protected:
    ScriptRunnerTest() : engine(Engine::Options{}, log) {
        test::Calls().clear();
        // Tests rely on the name "Recorder" as a node that is sure to exist.
        recorder = &engine.Root().CreateChild("Recorder").Add<InputRecorder>();
        // This tick counts in TickCount(), so a test that spends no game time sees 1, not 0.
        engine.Tick(1.0f / 60.0f); // the recorder starts; its first frame is not part of any test
        recorder->ticks.clear();
    }

    // Parses and runs a script; returns "" on success or the runner's error.
    std::string Play(std::string_view script, int fps = 60) {
        std::vector<ScriptCommand> commands;
        std::string error;
        if (!ScriptParser::Parse(script, commands, error)) {
            // A script that does not parse is a mistake in the test, so it fails right here;
            // errors that tests compare come from the runner.
            ADD_FAILURE() << error;
            return error;
        }
        ScriptRunner::Settings settings;
        settings.fps = fps;
        settings.screenshots = screenshots;
        // Each Play makes a new runner, so hooks and a screenshots folder set between two calls
        // apply to the next. The printed line arrives as a view and is stored as a string of its
        // own.
        ScriptRunner runner(engine, hooks, settings, [this](std::string_view l) { out.emplace_back(l); });
        return runner.Run(commands) ? "" : runner.Error();
    }

    // Must stay declared before engine, which is constructed with it and has to be destroyed
    // first.
    MemoryLog log;
    Engine engine;
    ScriptHooks hooks;
    // Empty until a test sets it, and the runner then reports that no folder was given.
    std::filesystem::path screenshots;
    std::vector<std::string> out;
    InputRecorder* recorder = nullptr;
};

// A recorded window's events wait for the next tick and go through the window's own input path: the
// mouse's touch gives every phase its own tick, an arrow key is the window's emulated swipe, and each
// tick runs with the frame time written for it.
TEST_F(ScriptRunnerTest, WindowEventsWaitForTheNextTickAndGoThroughTheWindowsPath) {
    struct Case {
        const char* script;
        std::vector<std::string> ticks;
    };
    // An arrow key starts a touch at the centre that moves 90 pixels a tick: up goes 360, 450, 540
    // and ends on the third tick. Typed characters gather in order into one tick, so enter, text
    // and backspace arrive as one string. At 60 fps, `wait 0.05` is three ticks, just enough for
    // the left swipe.
    const Case cases[] = {
        // Pressed and released before one tick: began and ended still take a tick each.
        {"mouse down 100 50\nmouse up 100 50\ntick 0.01 0.01 0.01",
         {"began 100.000,50.000", "ended 100.000,50.000", ""}},
        // A drag: the move while held is seen, a cancel (the window lost the focus) ends the touch.
        {"mouse down 10 10\ntick 0.01\nmouse move 10 90\ntick 0.01\nmouse cancel\ntick 0.01 0.01",
         {"began 10.000,10.000", "moved 10.000,90.000", "cancelled 10.000,90.000", ""}},
        // The pointer moving with no button held is no touch.
        {"mouse move 5 5\ntick 0.01", {""}},
        {"keydown up\ntick 0.01 0.01 0.01 0.01",
         {"began 640.000,360.000", "moved 640.000,450.000", "ended 640.000,540.000", ""}},
        {"keydown escape\nkeydown enter\ntext Ad\\x20a\nkeydown backspace\ntick 0.01 0.01",
         {"back | typed \nAd a\b", ""}},
        // Events after `wait`'s first tick reach it too: the path is the same for every tick.
        {"keydown left\nwait 0.05",
         {"began 640.000,360.000", "moved 550.000,360.000", "ended 460.000,360.000"}},
    };
    for (const auto& c : cases) {
        recorder->ticks.clear();
        EXPECT_EQ(Play(c.script), "") << c.script;
        EXPECT_EQ(recorder->ticks, c.ticks) << c.script;
    }
    // Each value of a tick line is one tick of that frame time.
    const double before = engine.Time();
    const uint64_t ticks = engine.TickCount();
    EXPECT_EQ(Play("tick 0.0125 0.1 0.004"), "");
    EXPECT_EQ(engine.TickCount(), ticks + 3);
    // 0.0125 + 0.1 + 0.004 = 0.1165; the sum is compared with float tolerance because of rounding.
    EXPECT_FLOAT_EQ(static_cast<float>(engine.Time() - before), 0.1165f);
    // The engine keeps the frame time of the last tick, not an average or the runner's fps
    // setting.
    EXPECT_EQ(engine.FrameTime(), 0.004f);
}

TEST_F(ScriptRunnerTest, SwipeIsOneFingerBeganMovedEndedOnThreeTicksFromTheCentre) {
    struct Case {
        const char* line;
        std::vector<std::string> ticks;
    };
    // Up is towards larger y. With no distance the vertical swipes travel 72 pixels, a tenth of
    // the 720 pixel height, so up goes from 360 to 432. The whole distance is covered on the
    // second tick, and ended repeats that position.
    const Case cases[] = {
        {"swipe up", {"began 640.000,360.000", "moved 640.000,432.000", "ended 640.000,432.000"}},
        {"swipe down", {"began 640.000,360.000", "moved 640.000,288.000", "ended 640.000,288.000"}},
        {"swipe left 300", {"began 640.000,360.000", "moved 340.000,360.000", "ended 340.000,360.000"}},
        {"swipe right 12.5", {"began 640.000,360.000", "moved 652.500,360.000", "ended 652.500,360.000"}},
    };
    for (const auto& c : cases) {
        recorder->ticks.clear();
        EXPECT_EQ(Play(c.line), "");
        EXPECT_EQ(recorder->ticks, c.ticks) << c.line;
    }
    // The touch lasts only its ticks.
    EXPECT_EQ(Play("wait 0.02"), "");
    // 0.02 s at 60 fps is 1.2 ticks, rounded up to two, and the last must see no leftover touch.
    EXPECT_EQ(recorder->ticks.back(), "");
}

TEST_F(ScriptRunnerTest, InputCommandsFeedOneTickEachAndWaitRoundsUpToWholeTicks) {
    // Without this hook the `type` line would fail before reaching the game.
    hooks.textFieldFocused = [] { return true; };
    EXPECT_EQ(Play("touch began 10 20\ntouch moved 11.5 -2\nkey escape\ntype Ada L\nkey enter\nwait 0.03\n"),
              "");
    // Five input commands give five entries, with enter arriving as a typed newline. The two empty
    // ones are the wait: 0.03 s is 1.8 ticks, rounded up.
    EXPECT_EQ(recorder->ticks, (std::vector<std::string>{"began 10.000,20.000", "moved 11.500,-2.000", "back",
                                                         "typed Ada L", "typed \n", "", ""}));

    struct Case {
        const char* line;
        int fps;
        uint64_t ticks;
    };
    // Ticks are seconds times fps, rounded up: 0.001 s at 60 fps is 0.06 and still takes one,
    // while 0 takes none. Whole products such as 0.1 × 60 = 6 must not become 7 through
    // floating-point error.
    for (const Case& c :
         {Case{"wait 0", 60, 0}, Case{"wait 0.1", 60, 6}, Case{"wait 1", 60, 60}, Case{"wait 0.5", 30, 15},
          Case{"wait 0.001", 60, 1}, Case{"wait 2.5", 1000, 2500}}) {
        uint64_t before = engine.TickCount();
        EXPECT_EQ(Play(c.line, c.fps), "");
        EXPECT_EQ(engine.TickCount() - before, c.ticks) << c.line << " at " << c.fps;
    }
}

TEST_F(ScriptRunnerTest, FindPrintsLocalStateWithFixedDecimalsAndTextWhenThereIsOne) {
    Node& hud = engine.Root().CreateChild("Hud");
    // The third coordinate is set but does not appear in the line find prints.
    hud.localPosition = {10.0f, -20.0f, 3.0f};
    Node& score = hud.CreateChild("Best Score");
    // Chosen for rounding: -0.0001 must print as 0.000 without a minus sign, and two thirds as
    // 0.667.
    score.localPosition = {-0.0001f, 2.0f / 3.0f, 0.0f};
    score.localScale = {2.0f, 0.5f};
    // Only the parent is switched off, yet the child prints active=0 too, so find reports the
    // effective state.
    hud.SetActive(false);
    EXPECT_EQ(Play("find Hud\nfind Hud/Best Score"), "");
    EXPECT_EQ(out,
              (std::vector<std::string>{"Hud\tactive=0\tpos=10.000,-20.000\tscale=1.000,1.000",
                                        "Hud/Best Score\tactive=0\tpos=0.000,0.667\tscale=2.000,0.500"}));

    out.clear();
    hud.SetActive(true);
    // A node without text returns nullopt and gets no text field at all. Tabs and newlines inside
    // a text are printed as \t and \n, since raw ones would break the tab-separated line.
    hooks.nodeText = [](const Node& n) -> std::optional<std::string> {
        return n.name == "Best Score" ? std::optional<std::string>("<b>Best</b>\t12\nnew") : std::nullopt;
    };
    EXPECT_EQ(Play("find Hud\nfind Hud/Best Score"), "");
    EXPECT_EQ(
        out,
        (std::vector<std::string>{
            "Hud\tactive=1\tpos=10.000,-20.000\tscale=1.000,1.000",
            "Hud/Best Score\tactive=1\tpos=0.000,0.667\tscale=2.000,0.500\ttext=<b>Best</b>\\t12\\nnew"}));

    EXPECT_EQ(Play("wait 0\n\nfind Hud/Missing"), "line 3: find: no node at \"Hud/Missing\"");
}

TEST_F(ScriptRunnerTest, CommandsWithoutTheirServiceFailClearly) {
    struct Case {
        const char* line;
        const char* error;
    };
    // A new fixture has no hooks set, so each row meets a missing service. `press Recorder` names
    // a node that exists, which leaves the missing hook as the reason to fail.
    const Case cases[] = {
        {"network online", "line 1: network: the reachability service is not available"},
        {"ads ready", "line 1: ads: the ad networks are not available"},
        {"ad failed", "line 1: ad: the ad networks are not available"},
        {"clock +1:00", "line 1: clock: the local clock is not available"},
        {"screenshot menu", "line 1: screenshot: screenshots are not available"},
        {"prefs", "line 1: prefs: the preference store is not available"},
        {"press Recorder", "line 1: press: UI controls are not available"},
        {"type hello", "line 1: type: text fields are not available"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Play(c.line), c.error);
    }
}

TEST_F(ScriptRunnerTest, WiredHooksReceiveTheCommandsAndPrefsPrintSorted) {
    std::vector<std::string> calls;
    hooks.setOnline = [&](bool on) { calls.push_back(on ? "online" : "offline"); };
    hooks.setAdsReady = [&](bool ready) { calls.push_back(ready ? "ready" : "notready"); };
    hooks.setAdOutcome = [&](std::string_view outcome) { calls.push_back(std::string(outcome)); };
    // Receives the signed seconds of the clock command: -2:30 is -150 minutes, or -9000.
    hooks.moveClock = [&](int64_t seconds) { calls.push_back(std::to_string(seconds)); };
    hooks.listPrefs = [] {
        // Handed over unsorted on purpose; the runner orders the lines by key. The float prints as
        // 0.1, not with the three decimals find uses, and the tab in the name is escaped.
        return std::vector<std::pair<std::string, ScriptHooks::PrefValue>>{
            {"Volume", 0.1f}, {"Coins", 1250}, {"Name", std::string("Ada\tL")}, {"Best", -3}};
    };
    EXPECT_EQ(Play("network offline\nads notready\nad skipped\nclock -2:30\nclock +0:00:07\nprefs"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"offline", "notready", "skipped", "-9000", "7"}));
    EXPECT_EQ(out, (std::vector<std::string>{"Best\tint\t-3", "Coins\tint\t1250", "Name\tstring\tAda\\tL",
                                             "Volume\tfloat\t0.1"}));
    EXPECT_EQ(engine.TickCount(), 1u); // none of them takes game time
}

TEST_F(ScriptRunnerTest, PressTouchesTheControlOnTwoTicksOnlyWhenItCanBePressed) {
    Node& menu = engine.Root().CreateChild("Menu");
    menu.CreateChild("Play");
    menu.CreateChild("Locked");
    std::vector<std::string> asked;
    // The hook either fills in the point to touch and returns true, or gives the reason in why,
    // which the runner appends to its error.
    hooks.pressPoint = [&](Node& node, Vec2& pixels, std::string& why) {
        asked.push_back(node.Path());
        if (node.name == "Locked") {
            why = "not interactable";
            return false;
        }
        pixels = {100.0f, 50.0f};
        return true;
    };
    EXPECT_EQ(Play("press Menu/Play"), "");
    EXPECT_EQ(recorder->ticks, (std::vector<std::string>{"began 100.000,50.000", "ended 100.000,50.000"}));
    EXPECT_EQ(Play("press Menu/Locked"),
              "line 1: press: no control to press at \"Menu/Locked\": not interactable");
    EXPECT_EQ(Play("press Menu/Gone"), "line 1: press: no node at \"Menu/Gone\"");
    // Switching off the parent is enough to make Menu/Play refuse the press.
    menu.SetActive(false);
    EXPECT_EQ(Play("press Menu/Play"), "line 1: press: \"Menu/Play\" is not active");
    // Four presses but two questions: a missing or inactive node is refused before the hook is
    // asked.
    EXPECT_EQ(asked, (std::vector<std::string>{"Menu/Play", "Menu/Locked"}));
    // Still the two ticks of the first press, so a refused press spends no game time.
    EXPECT_EQ(recorder->ticks.size(), 2u);
}

TEST_F(ScriptRunnerTest, TypeNeedsAFocusedTextField) {
    // A hook that answers false gives a different error from a hook that is not set.
    hooks.textFieldFocused = [] { return false; };
    EXPECT_EQ(Play("type hi"), "line 1: type: no text field has the focus");
    EXPECT_TRUE(recorder->ticks.empty());
}

TEST_F(ScriptRunnerTest, ScreenshotsGoIntoTheFolderAsNamePng) {
    std::vector<std::filesystem::path> files;
    hooks.screenshot = [&](const std::filesystem::path& file) {
        files.push_back(file);
        // An empty string means success; anything else becomes the text of the error.
        return file.filename() == "broken.png" ? std::string("renderer failed") : std::string();
    };
    // The hook is set here, so this failure comes from the empty folder path alone.
    EXPECT_EQ(Play("screenshot menu"), "line 1: screenshot: no --screenshots folder was given");
    // The process id keeps test processes running at the same time out of each other's folder.
    screenshots = std::filesystem::temp_directory_path() / ("velmora-shots-" + std::to_string(::getpid()));
    EXPECT_EQ(Play("screenshot main menu\nscreenshot broken"), "line 2: screenshot: renderer failed");
    // The hook writes nothing, so the folder can exist only because the runner created it.
    EXPECT_TRUE(std::filesystem::is_directory(screenshots));
    EXPECT_EQ(files, (std::vector<std::filesystem::path>{screenshots / "main menu.png",
                                                         screenshots / "broken.png"}));
    std::filesystem::remove_all(screenshots);
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptAndAGameThatQuitsEarlyFailsIt) {
    // `find Nowhere` would fail if it ran, so the empty result shows that nothing after quit is
    // carried out.
    EXPECT_EQ(Play("wait 0.05\nquit\nfind Nowhere"), "");
    EXPECT_TRUE(engine.QuitRequested());
    // The three ticks belong to the wait (0.05 × 60); quit adds none.
    EXPECT_EQ(recorder->ticks.size(), 3u);
}

TEST_F(ScriptRunnerTest, TheGameQuittingDuringTheLastCommandEndsTheScriptNormally) {
    engine.Root().CreateChild("Q").Add<Quitter>().afterFrames = 3;
    EXPECT_EQ(Play("wait 10"), "");
    // One tick from the fixture plus three here, although the wait alone would have taken 600.
    EXPECT_EQ(engine.TickCount(), 4u); // the tick that asked to quit is the last one
}

TEST_F(ScriptRunnerTest, TheGameQuittingWithCommandsLeftFailsTheScript) {
    // The same early quit, but with a command still waiting. The error names the line that was
    // running, and the empty output shows that find was skipped.
    engine.Root().CreateChild("Q").Add<Quitter>().afterFrames = 3;
    EXPECT_EQ(Play("wait 10\nfind Recorder"),
              "line 1: wait: the game quit; the rest of the script did not run");
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace platform::headless
