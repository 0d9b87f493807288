// A session played in a window (SDL's dummy video driver, events pushed as the window would get them) is
// recorded, then replayed by the headless game: the same log lines at the same game times, and the same
// stored keys at the end.
#include "platform/ads/StandInAdNetworks.h"
#include "platform/audio/TraceAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SessionRecorder.h"
#include "platform/headless/internal/ScriptLog.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/sdl/SdlApp.h"
#include "platform/services/CacheFolder.h"
#include "platform/services/FixedReachability.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/SampledReachability.h"
#include "platform/services/SimulatedClock.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/internal/FakeHttpClient.h"
#include "platform/services/internal/PrintingOpener.h"
#include "platform/ui/Control.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"
#include "tests/fixtures/GameProcess.h"
#include "tests/platform/services/TempFolder.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::test {
namespace {

using velmora::test::Lines;

// The window's events of the session, each pushed once game time has reached its time and at least a
// frame after the one before it: a slow machine's long frames must not fold a press and its release, or
// two steps, into one frame. A step with `ready` also waits for it, but never more than `patience`.
struct Step {
    double at;
    std::function<void(Engine&)> push;
    std::function<bool(Engine&)> ready = {};
};

constexpr double patience = 20; // seconds of game time, far more than any screen takes to come up

bool Due(const Step& step, Engine& engine) {
    const double now = engine.Time();
    return now >= step.at && (!step.ready || step.ready(engine) || now >= step.at + patience);
}

bool ActiveControl(Engine& engine, const std::string& path) {
    Node* node = engine.Root().Find(path);
    return node != nullptr && node->Get<Control>() != nullptr && node->ActiveInHierarchy();
}

void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
}

// Where the control at `path` is, in window coordinates (y down).
SDL_Point WindowPoint(Engine& engine, const std::string& path) {
    Node* node = engine.Root().Find(path);
    const Control* control = node != nullptr ? node->Get<Control>() : nullptr;
    if (control == nullptr || !node->ActiveInHierarchy()) {
        ADD_FAILURE() << "no active control at " << path;
        return {0, 0};
    }
    const Vec2 pixels = ScreenView::Of(engine.input).ToPixels(control->GetRect()->WorldBox().Center());
    return {static_cast<int>(pixels.x), engine.input.screenHeight - static_cast<int>(pixels.y)};
}

void PushMouse(Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = at.x;
        e.motion.y = at.y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
    }
    SDL_PushEvent(&e);
}

// A press of a control: the button goes down on it, moves a pixel, and comes up a frame later.
void Press(std::vector<Step>& steps, double at, const std::string& path) {
    auto point = std::make_shared<SDL_Point>();
    steps.push_back({at,
                     [path, point](Engine& engine) {
                         *point = WindowPoint(engine, path);
                         PushMouse(SDL_MOUSEBUTTONDOWN, *point);
                     },
                     [path](Engine& engine) { return ActiveControl(engine, path); }});
    steps.push_back({at + 0.05, [point](Engine&) {
                         PushMouse(SDL_MOUSEMOTION, {point->x + 1, point->y});
                         PushMouse(SDL_MOUSEBUTTONUP, {point->x + 1, point->y});
                     }});
}

std::vector<std::string> StoredKeys(PreferenceStore& store) {
    std::vector<std::string> keys;
    for (const PreferenceEntry& e : store.All()) {
        keys.push_back(e.key + "\t" + std::string(PreferenceTypeName(e.type)) + "\t" + e.valueText);
    }
    return keys;
}

TEST(SessionReplay, AWindowSessionReplaysHeadlessToTheSameLogAndStoredKeys) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempFolder folder;
    const std::filesystem::path record = folder.path / "session.txt";

    // The window's side: what the desktop launch makes, with the test's network, clock and store.
    std::vector<std::string> windowLines; // as the headless game prints them
    headless::ScriptLog log([&windowLines](std::string_view line) { windowLines.emplace_back(line); });
    log.SetClock([] { return Engine::Current() != nullptr ? Engine::Current()->Time() : 0.0; });
    MemoryPreferenceStore prefs;
    prefs.SetInt("Volume Ready", 1); // the session starts from a store that is not empty
    FixedReachability network(false);
    SampledReachability seen(network);
    const DateTime start(2026, 11, 30, 23, 59, 0);
    SimulatedClock clock(start, [] { return Engine::Current()->Time(); });
    FakeHttpClient http;
    CacheFolder cache;
    PrintingOpener opener;
    TraceAudioDevice audio({}, [] { return 0.0; });
    StandInAdNetworks ads(seen, [&windowLines](const std::string& line) { windowLines.push_back(line); });
    {
        SessionRecorder recorder({record}, log);
        Engine engine(Engine::Options{.resources = VELMORA_RESOURCES, .seed = 77}, log);
        engine.services.prefs = &prefs;
        engine.services.reachability = &seen;
        engine.services.clock = &clock;
        engine.services.http = &http;
        engine.services.cache = &cache;
        engine.services.opener = &opener;
        engine.services.ads = &ads;
        engine.services.audio = &audio;
        SdlApp::Options window;
        window.recorder = &recorder;
        SdlApp app(engine, window);
        ASSERT_TRUE(app.Ok()) << app.Error();
        windowLines.clear(); // the renderer's line is the window's own
        ads.Attach(engine);
        SessionRecorder::Launch launch;
        launch.version = "test";
        launch.seed = 77;
        launch.time = start.ToString();
        launch.scene = "Velmora";
        launch.screenWidth = engine.input.screenWidth;
        launch.screenHeight = engine.input.screenHeight;
        launch.online = false;
        recorder.Start(launch, &prefs);
        // The real clock runs two minutes ahead once the window has been in the background a while.
        recorder.Follow(clock, [&engine, start] {
            return start + TimeSpan::FromSeconds(engine.Time()) + TimeSpan(0, engine.Time() > 2.5 ? 2 : 0, 0);
        });
        recorder.Watch(seen, {});

        // A first launch: the name typed with a slip and a backspace, the tutorial's two steps with the
        // keys, the daily gift collected while the network comes and goes, the back key at the end.
        std::vector<Step> steps;
        Press(steps, 0.3, "Canvas/Start Menu/Panel/Name");
        steps.push_back({0.45, [](Engine&) {
                             PushText("Adx");
                             PushKey(SDLK_BACKSPACE);
                             PushText("a");
                         }});
        Press(steps, 0.6, "Canvas/Start Menu/Panel/Start");
        Press(steps, 1.7, "Canvas/Tutorial/Got It");
        steps.push_back({2.0, [](Engine&) { PushKey(SDLK_UP); }});
        steps.push_back({2.1, [](Engine&) { PushKey(SDLK_RIGHT); }});
        Press(steps, 2.4, "Canvas/Tutorial/Got It");
        steps.push_back({3.5, [&network](Engine&) { network.Set(true); }});
        steps.push_back({3.8, [&network](Engine&) { network.Set(false); }});
        Press(steps, 4.0, "Canvas/Daily Gift/Panel/Collect");
        Press(steps, 4.6, "Canvas/Reward/Window/Collect");
        steps.push_back({6.0, [](Engine&) { PushKey(SDLK_ESCAPE); }});
        steps.push_back({6.5, [](Engine& e) { e.Quit(); }});
        size_t next = 0;
        engine.beforeRoutines.push_back([&] {
            if (next < steps.size() && Due(steps[next], engine)) {
                steps[next++].push(engine);
            }
        });
        engine.LoadSceneNow("Velmora");
        EXPECT_EQ(app.Run(), 0);
        recorder.Finish();
        EXPECT_EQ(next, steps.size());
    }
    const std::string script = velmora::test::ReadFile(record);
    // What the window took, in the script's words.
    for (const char* expected :
         {"\nlaunch --seed 77 --time \"2026-11-30 23:59:00\" --scene Velmora --screen 1280x720 "
          "--offline --prefs :memory:\n",
          "\nstore Volume\\x20Ready int 1\n", "\nmouse down ", "\nmouse move ", "\nmouse up ", "\ntext Adx\n",
          "\nkeydown backspace\n", "\nkeydown up\n", "\nkeydown escape\n", "\nnetwork online\n",
          "\nnetwork offline\n", "\nclock +0:02:00\n", "\ntick "}) {
        EXPECT_NE(script.find(expected), std::string::npos) << expected << " not in\n" << script;
    }

    // The replay, with its store in a file to read after its quit hooks ran.
    const std::filesystem::path replayed = folder.path / "replayed.sqlite";
    velmora::test::Outcome o =
        velmora::test::Play({"--headless", "--script", record.string(), "--prefs", replayed.string()});
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> replayLines;
    for (const std::string& line : Lines(o.out)) {
        if (line.starts_with("[t=") || line.starts_with("AD ")) {
            replayLines.push_back(line);
        }
    }
    // The window's own line about its frame pacing is no line of the game's.
    std::erase_if(windowLines, [](const std::string& l) { return l.find("Vsync does not wait") != l.npos; });
    EXPECT_EQ(replayLines, windowLines);
    EXPECT_GE(windowLines.size(), 4u);
    MemoryLog quiet;
    SqlitePreferenceStore store(replayed, quiet);
    EXPECT_EQ(StoredKeys(store), StoredKeys(prefs));
    // The session did what it was meant to: the name typed, the gift collected after the clock's move
    // took it past midnight.
    EXPECT_EQ(prefs.GetString("Username"), "Ada");
    EXPECT_EQ(prefs.GetInt("Wallet"), 20);
    EXPECT_TRUE(prefs.GetString("DailyGiftPreviousTime").starts_with("2026-12-01 00:01:"))
        << prefs.GetString("DailyGiftPreviousTime");
}

} // namespace
} // namespace platform::test
