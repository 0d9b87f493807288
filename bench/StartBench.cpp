// Cold start of the game to the first frame of the main menu: a fresh engine (nothing of the resources
// cached yet), the load of "Velmora" for a returning player, and the ticks until the main menu has come
// into view. Beside it the same with the resources already cached (a second load in the same process),
// so the ratio shows what the first reading of the scene's files costs. Drawing is not counted (headless).
// Counters are milliseconds: the median and maximum over the iterations. Run a release build:
//   build/release/bench/StartBench
#include "BenchLaunch.h"

#include "platform/scene/Node.h"
#include "platform/services/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

struct Launch : bench::Launch {
    Launch() : bench::Launch(false) {
        // A returning player who has had today's gift goes straight to the main menu.
        services.prefs->SetString("Username", "Ada");
        services.prefs->SetInt("DailyGiftNumber", 1);
        services.prefs->SetString("DailyGiftPreviousTime", "2026-06-01 11:00:00");
    }
    // Loads the game scene and ticks until the main menu shows on screen; the ticks it took.
    int ToMainMenu() {
        engine->LoadSceneNow("Velmora");
        Node* menu = engine->Root().Find("Canvas/Main Menu");
        int ticks = 0;
        // The menu rises from below the view; it shows once its top edge is inside it.
        while (menu != nullptr && menu->localPosition.y < -200.0f && ticks < 600) {
            engine->Tick(1.0f / 60.0f);
            ++ticks;
        }
        return ticks;
    }
};

void BM_ColdStartToMainMenu(benchmark::State& state) {
    std::vector<double> times;
    int ticks = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Launch launch;
        ticks = launch.ToMainMenu();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["median_ms"] = bench::Percentile(times, 0.5);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["ticks"] = ticks;
    if (ticks >= 600) {
        state.SkipWithError("the main menu never came into view");
    }
}
BENCHMARK(BM_ColdStartToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_WarmLoadToMainMenu(benchmark::State& state) {
    Launch launch;
    launch.ToMainMenu();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        launch.ToMainMenu();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["median_ms"] = bench::Percentile(times, 0.5);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
}
BENCHMARK(BM_WarmLoadToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
