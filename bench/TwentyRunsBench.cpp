// The game played through twenty runs from its menu (drive, crash, decline the continue, the dead menu's
// restart), headless and in a window: peak resident memory, and the resident memory after the first,
// tenth and twentieth run (no growth from run to run). Run a release build:
//   build/release/bench/TwentyRunsBench --benchmark_filter=Headless
//   DISPLAY=:12 build/release/bench/TwentyRunsBench --benchmark_filter=Window   (under Xvfb, about 45 s)
#include "BenchLaunch.h"

#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "run/Game.h"
#include "run/PlayerController.h"

#include "platform/audio/TraceAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/ServiceSet.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/sdl/SdlApp.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Button.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr int kFps = 60;
constexpr float kFrame = 1.0f / kFps;

// Everything a launch has, with a player who has chosen a name.
struct Launch : bench::Launch {
    explicit Launch(bool headless) : bench::Launch(headless, headless) {
        engine->services.prefs->SetString("Username", "Bench");
    }
    void Tick() {
        engine->Tick(kFrame);
        engine->input.EndTick();
    }
};

// Resident memory now and at its peak, in MiB (VmRSS and VmHWM of /proc/self/status).
double StatusMiB(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(field + ":")) {
            return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

// Plays the runs as a player would, from the overlay (which outlives the reloads): the play control,
// a crash a second into the run, the continue declined, the dead menu's restart. Where no main menu puts
// the vehicle on the road, it puts one there.
class RunPlayer : public Component {
  public:
    int runs = 20;
    std::vector<double> residentMiB; // after each run
    int done = 0;

  protected:
    void OnFrame(float dt) override {
        Engine& engine = GetEngine();
        if (engine.SceneLoadPending()) {
            return;
        }
        if (engine.ActiveSceneName() != scene) {
            scene = engine.ActiveSceneName();
        }
        waited += dt;
        Node& root = engine.Root();
        Node* game = root.Find("Canvas/Game");
        if (game == nullptr) {
            return;
        }
        if (velmora::PlayerController::playerController == nullptr) {
            if (Node* traffic = root.Child("Traffic")) {
                Instantiate(*engine.resources.LoadAll("Game/Prefab/Player")[0], *traffic);
            }
            return;
        }
        using State = velmora::Game::State;
        if (!game->ActiveInHierarchy()) {
            Node* end = root.Find("Canvas/End");
            if (end != nullptr && end->ActiveInHierarchy()) {
                Node* dead = root.Find("Canvas/Dead Menu");
                if (dead != nullptr && dead->localScale.x == 0.0f && waited > 0.5f) {
                    TypeRegistry::Invoke(*dead, "OpenMenu"); // where no end screen opens it
                    waited = 0.0f;
                } else if (dead != nullptr && dead->localScale.x > 0.99f && waited > 0.5f) {
                    residentMiB.push_back(StatusMiB("VmRSS"));
                    if (++done == runs) {
                        engine.Quit();
                        return;
                    }
                    Press(root, "Canvas/Dead Menu/Restart");
                    waited = 0.0f;
                }
            } else if (velmora::ScreenChanger::instance != nullptr &&
                       !velmora::ScreenChanger::instance->Busy() && waited > 1.0f) {
                velmora::ScreenChanger::instance->ToGameAnim(); // the main menu's play control
                waited = 0.0f;
            }
            return;
        }
        State state = velmora::Game::CurrentState();
        if (state == State::Driving && velmora::PlayerController::playerController->ControlsEnabled() &&
            waited > 1.0f) {
            velmora::PlayerController::Crash();
            waited = 0.0f;
        } else if (state == State::ContinueOffered && waited > 0.3f) {
            Press(root, "Canvas/Game/Continue/Panel/No Thanks");
            waited = 0.0f;
        }
    }

  private:
    static void Press(Node& root, const std::string& path) {
        if (Node* node = root.Find(path)) {
            if (auto* button = node->Get<Button>()) {
                Binding::InvokeAll(button->onClick);
            }
        }
    }
    std::string scene;
    float waited = 0.0f;
};
const Registration<RunPlayer> registration{"RunPlayer"};

void Report(benchmark::State& state, const RunPlayer& player) {
    const auto& mib = player.residentMiB;
    if (mib.size() < 20) {
        state.SkipWithError("the runs did not all finish");
        return;
    }
    state.counters["rss_run1_MiB"] = mib[0];
    state.counters["rss_run10_MiB"] = mib[9];
    state.counters["rss_run20_MiB"] = mib[19];
    state.counters["growth_run10_to_20_MiB"] = mib[19] - mib[9];
    state.counters["peak_rss_MiB"] = StatusMiB("VmHWM");
}

void BM_TwentyRunsHeadless(benchmark::State& state) {
    for (auto _ : state) {
        Launch launch(true);
        auto& player = launch.engine->Overlay().CreateChild("Run Player").Add<RunPlayer>();
        int loads = 0;
        launch.engine->onSceneLoaded.push_back([&loads](const std::string&) { ++loads; });
        launch.engine->LoadSceneNow("Velmora");
        for (int i = 0; i < 60 * 60 * kFps && !launch.engine->QuitRequested(); ++i) {
            launch.Tick();
        }
        state.counters["loads"] = loads;
        state.counters["game_s"] = launch.engine->Time();
        Report(state, player);
    }
}
BENCHMARK(BM_TwentyRunsHeadless)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TwentyRunsWindow(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display (run it under Xvfb: DISPLAY=:12)");
        return;
    }
    for (auto _ : state) {
        Launch launch(false);
        SdlApp app(*launch.engine, SdlApp::Options{});
        if (!app.Ok()) {
            state.SkipWithError(app.Error().c_str());
            return;
        }
        auto& player = launch.engine->Overlay().CreateChild("Run Player").Add<RunPlayer>();
        launch.engine->LoadSceneNow("Velmora");
        app.Run();
        Report(state, player);
    }
}
BENCHMARK(BM_TwentyRunsWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
