/*
 * Runs the game without a window, from a script or for a fixed stretch of game time, and returns
 * an exit status. The script is parsed first, since its launch lines may supply options the
 * command line left out; the final options build the services, which are then handed to the
 * engine. While the script runs, its commands reach services and engine through the ScriptHooks
 * lambdas. Unusable input gives 2 and a failed script 1, but a nonzero status set by the game
 * itself takes precedence over a script failure.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/audio/TraceAudioDevice.h"
#include "platform/engine/CommandLine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Modules.h"
#include "platform/engine/ServiceSet.h"
#include "platform/headless/internal/ScriptHooks.h"
#include "platform/headless/internal/ScriptLog.h"
#include "platform/headless/internal/ScriptParser.h"
#include "platform/headless/internal/ScriptRunner.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/SystemReachability.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace platform {

namespace {

// One line of output; flushed so that the lines before a crash are never lost.
void WriteLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Goes to stderr, which keeps failures apart from the run's own lines on stdout.
void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

// Searches depth first, the node before its children, and stops at the first field that has the
// focus.
bool AnyFocused(const Node& node) {
    if (const auto* field = node.Get<InputField>(); field != nullptr && field->IsFocused()) {
        return true;
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (AnyFocused(*node.Child(i))) {
            return true;
        }
    }
    return false;
}

uint64_t FreshSeed() {
    std::random_device device;
    // The first draw fills the high 32 bits and the second the low ones. The cast must come before
    // the shift, as shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

// The options of the script's launch lines, where the command line does not give them.
void ApplyLaunchLines(const std::vector<headless::ScriptCommand>& commands, LaunchOptions& options) {
    // Looks only at what the command line named. Names from the script are not added to the list,
    // so if two launch lines name the same option, the later one wins.
    auto given = [&options](std::string_view name) {
        return std::find(options.given.begin(), options.given.end(), name) != options.given.end();
    };
    for (const headless::ScriptCommand& command : commands) {
        // A launch line that names a store with --prefs still decides, whichever line comes first:
        // an earlier one leaves prefs non-empty here, and a later one overwrites ":memory:".
        if (command.kind == headless::ScriptCommand::Kind::Store && options.prefs.empty()) {
            options.prefs = ":memory:"; // stored keys of a script never replace the player's own
        }
        if (command.kind != headless::ScriptCommand::Kind::Launch) {
            continue;
        }
        // Parsed into fresh options, where whatever the line does not name holds a default. That
        // is why only the names in script.given are copied over, one by one.
        LaunchOptions script;
        std::string unused;
        CommandLine::Parse(command.words, options.resources, script, unused); // checked by the parser
        for (const std::string& name : script.given) {
            // Both switches set the same field, so either one on the command line blocks both from
            // the script: with --offline given there, a script's --online is skipped.
            if (given(name) ||
                ((name == "--online" || name == "--offline") && (given("--online") || given("--offline")))) {
                continue;
            }
            if (name == "--seed") {
                options.seed = script.seed;
            } else if (name == "--time") {
                options.time = script.time;
            } else if (name == "--scene") {
                options.scene = script.scene;
            } else if (name == "--screen") {
                options.screenWidth = script.screenWidth;
                options.screenHeight = script.screenHeight;
            } else if (name == "--safe-area") {
                options.safeArea = script.safeArea;
            } else if (name == "--online" || name == "--offline") {
                options.online = script.online;
            } else if (name == "--prefs") {
                options.prefs = script.prefs;
            } else if (name == "--fps") {
                options.fps = script.fps;
            } else if (name == "--language") {
                options.language = script.language;
            }
        }
    }
}

// The script's store lines: the store holds those keys alone when the first scene loads.
void ApplyStoreLines(const std::vector<headless::ScriptCommand>& commands, PreferenceStore& prefs) {
    PreferenceValues values;
    for (const headless::ScriptCommand& command : commands) {
        if (command.kind != headless::ScriptCommand::Kind::Store) {
            continue;
        }
        const std::string& key = command.words[0];
        const std::string& type = command.words[1];
        const std::string& text = command.words[2];
        // from_chars ignores the locale, so "0.5" reads the same on each machine. It leaves the
        // variable at its zero when the text is not a number or is out of range.
        if (type == "int") {
            int n = 0;
            std::from_chars(text.data(), text.data() + text.size(), n);
            values.emplace_back(key, n);
        } else if (type == "float") {
            float f = 0.0f;
            std::from_chars(text.data(), text.data() + text.size(), f);
            values.emplace_back(key, f);
        } else {
            values.emplace_back(key, text);
        }
    }
    // Without store lines the store must stay as it is, since with --prefs PATH it may hold keys
    // from earlier runs.
    if (!values.empty()) {
        prefs.DeleteAll();
        prefs.SetAll(values);
    }
}

} // namespace

int RunHeadless(const LaunchOptions& commandLine) {
    // A copy, because the script's launch and store lines change it.
    LaunchOptions options = commandLine;
    std::vector<headless::ScriptCommand> commands;
    if (!options.script.empty()) {
        std::error_code ec;
        // Asked separately because on Linux a directory can be opened as a stream and only fails
        // when read. With the error code, a missing file gives false and does not throw.
        bool readable = std::filesystem::is_regular_file(options.script, ec);
        std::ifstream in(options.script, std::ios::binary);
        std::string text;
        if (readable && in) {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (!readable || !in || in.bad()) {
            Fail("velmora: cannot read the script " + options.script.string());
            return 2;
        }
        std::string error;
        if (!headless::ScriptParser::Parse(text, commands, error)) {
            Fail(options.script.string() + ": " + error);
            return 2;
        }
        ApplyLaunchLines(commands, options);
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(options.resources, ec)) {
        Fail("velmora: no resources folder at " + options.resources.string());
        return 2;
    }
    // Checked only after the launch lines are merged, as the script may be what names the scene.
    if (std::string error; !CommandLine::CheckScene(options, error)) {
        Fail("velmora: " + error);
        return 2;
    }

    // Lives outside the try block, so it outlasts the services and the engine, which are given
    // references to it.
    headless::ScriptLog log(WriteLine);
    // The time of the running engine; the last one seen while it is torn down.
    log.SetClock([last = 0.0]() mutable {
        if (const Engine* engine = Engine::Current()) {
            last = engine->Time();
        }
        return last;
    });

    try {
        ServiceSet services;
        std::string error;
        // The headless flag makes addresses and vibrations print, fixes the default language to
        // English and starts the clock without following the real one.
        if (!services.Create(options, log, true, error)) {
            Fail(error);
            return 2;
        }
        headless::ScriptHooks hooks;
        // Headless there is no sampled copy in between: Apply gives the game this very
        // reachability object, so the override reaches it directly. Create has set the pointer by
        // now.
        hooks.setOnline = [&services](bool online) { services.systemReachability->Override(online); };
        hooks.setAdsReady = [&services](bool ready) { services.ads->SetPlacementReady(ready); };
        hooks.setAdOutcome = [&services](std::string_view outcome) {
            services.ads->SetVideoOutcome(outcome);
        };
        hooks.moveClock = [&services](int64_t seconds) {
            services.simulatedClock->Shift(TimeSpan(seconds * TimeSpan::ticksPerSecond));
        };
        hooks.listPrefs = [&services] {
            std::vector<std::pair<std::string, headless::ScriptHooks::PrefValue>> out;
            // The entry's type picks the getter, so a value is listed as the int, float or string
            // it was stored as and not as its text form.
            for (const auto& e : services.prefs->All()) {
                if (e.type == PreferenceType::Int) {
                    out.emplace_back(e.key, services.prefs->GetInt(e.key));
                } else if (e.type == PreferenceType::Float) {
                    out.emplace_back(e.key, services.prefs->GetFloat(e.key));
                } else {
                    out.emplace_back(e.key, services.prefs->GetString(e.key));
                }
            }
            return out;
        };
        // Sound plays nowhere; clips still last their length, and --trace-audio prints what would play.
        TraceAudioDevice audio(options.traceAudio ? TraceAudioDevice::Sink(WriteLine)
                                                  : TraceAudioDevice::Sink(),
                               [] { return Engine::Current() != nullptr ? Engine::Current()->Time() : 0.0; });
        EventSystem events;
        FocusSystem focus;
        // Declared after what it uses, so the engine goes first when the run ends.
        Engine engine(Engine::Options{options.resources, options.seed.value_or(FreshSeed()), 0.02f, 5}, log);
        // Apply hands over plain pointers that ServiceSet goes on owning, one more reason for the
        // engine to be destroyed first. It does not set the audio device, so that is assigned
        // separately.
        services.Apply(engine.services);
        engine.services.audio = &audio;
        // The screen from the start, so the first scene lays itself out for it.
        engine.input.screenWidth = options.screenWidth;
        engine.input.screenHeight = options.screenHeight;
        engine.input.safeArea = options.safeArea;
        engine.inputHandlers.push_back([&events, &engine] { events.Process(engine); });
        engine.inputHandlers.push_back([&focus, &engine] { focus.Process(engine); });
        // Requests complete in the tick after they were made, however long the network takes.
        engine.beforeRoutines.push_back([&engine] {
            if (engine.services.http != nullptr) {
                engine.services.http->WaitForAll();
            }
        });
        services.ads->Attach(engine); // after the UI events: a full-screen ad then takes the touches
        hooks.nodeText = [](const Node& node) { return TextOf(node); };
        // SDL's software renderer comes with the window backend, loaded at the first screenshot.
        hooks.screenshot = [&engine](const std::filesystem::path& file) {
            std::string why;
            // An empty result means success. Otherwise the reason comes from the step that failed,
            // either loading the module or rendering the picture.
            const WindowModule* window = Modules::Window(why);
            return window != nullptr && window->renderScreenshot(engine, engine.input.screenWidth,
                                                                 engine.input.screenHeight, file, why)
                       ? std::string()
                       : why;
        };
        hooks.pressPoint = [&engine](Node& node, Vec2& pixels, std::string& why) {
            // Finds where a scripted press on this node should land, or says why it cannot. The
            // node needs a control of its own, which must accept input and must be what a hit test
            // finds at its centre; a control hidden under a panel is refused, because the press
            // would go to the panel.
            auto* control = node.Get<Control>();
            if (control == nullptr) {
                why = "no control (Button, Slider, InputField) there";
                return false;
            }
            if (!control->IsInteractive(&why)) {
                return false;
            }
            Vec2 centre = control->GetRect()->WorldBox().Center();
            // The hit test works on the centre in world coordinates. Only the point handed back is
            // converted to screen pixels.
            if (EventSystem::HitTest(engine, centre) != control) {
                why = "covered by another control or panel";
                return false;
            }
            pixels = ScreenView::Of(engine.input).ToPixels(centre);
            return true;
        };
        hooks.textFieldFocused = [&engine] { return AnyFocused(engine.Root()); };
        hooks.menuOpen = [&engine] { return FocusSystem::MenuOpen(engine); };

        // Has to run before the scene loads, so that code reading preferences at start finds the
        // script's keys. Without a script the command list is empty and nothing changes.
        ApplyStoreLines(commands, *services.prefs);
        engine.LoadSceneNow(options.scene);
        // Created once all the hooks are set, since running a command may call on them.
        headless::ScriptRunner runner(
            engine, hooks,
            {options.fps, options.screenshots, options.screenWidth, options.screenHeight, options.safeArea},
            WriteLine);
        bool ok = true;
        if (options.script.empty()) {
            // No script means nothing to fail, so ok stays true and the result depends on the
            // game's own status.
            runner.RunFor(kUnscriptedSeconds);
        } else {
            ok = runner.Run(commands);
        }
        // Runs after a failed script as well as after a good one, and before the status is read.
        engine.RunQuitHooks();
        // Comes before the script's result: if the game quits with status 3 and the script fails
        // too, the run returns 3 and the script's error is not printed.
        if (engine.ExitStatus() != 0) {
            if (!engine.DataErrorText().empty()) {
                Fail(engine.DataErrorText());
            }
            return engine.ExitStatus(); // the game found its data unusable and quit
        }
        if (!ok) {
            Fail(runner.Error());
            return 1;
        }
        return 0;
    } catch (const DataError& e) {
        // Reached when unusable data is thrown as an error, during the scene load for instance.
        // The engine and the services are already destroyed here, so only the exception's own text
        // is used.
        Fail(e.what());
        return 2;
    }
}

} // namespace platform
