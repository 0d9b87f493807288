// Reloads of the game scene "Velmora" as a run makes them: a restart (straight into a new run) and a
// continue (into the same run, its score kept), 200 of each with a second of play between them. A
// reload costs the tick whose end loads the scene plus the next one, which runs the new scene's queued
// starts; both are timed together, beside the median of the ordinary ticks in between. Counters are
// milliseconds (median, 90th percentile and maximum over the 200; wall clock, and as the thread's processor
// time). Run a release build:
//   build/release/bench/ReloadBench
#include "BenchLaunch.h"

#include "menus/StartMenu.h"
#include "run/Game.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kReloads = 200;

// Everything a headless launch has, with the store in memory.
struct GameProcess : bench::Launch {
    GameProcess() : bench::Launch(true) { engine->LoadSceneNow("Velmora"); }
    // The thread's processor time spent in ticks so far: on a shared machine a wall-clock maximum mostly
    // measures the time slices other processes took (multiples of the kernel's 4 ms tick).
    double cpuMs = 0.0;
    static double ThreadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
    }
    double TickMs() {
        const double cpuStart = ThreadCpuMs();
        const auto start = Clock::now();
        engine->Tick(kFrame);
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        cpuMs += ThreadCpuMs() - cpuStart;
        return wall;
    }
};

using bench::Percentile;

void Reloads(benchmark::State& state, bool continued) {
    std::vector<double> reloads;
    std::vector<double> reloadsCpu;
    std::vector<double> ticks;
    for (auto _ : state) {
        GameProcess game;
        for (int i = 0; i < 60; ++i) {
            game.TickMs();
        }
        reloads.clear();
        reloadsCpu.clear();
        ticks.clear();
        for (int reload = 0; reload < kReloads; ++reload) {
            // What the run's restart and continue set before their reload.
            // A continue is a restart that keeps the run's score.
            velmora::StartMenu::restarted = true;
            velmora::Game::continueGame = continued;
            game.engine->LoadScene("Velmora");
            const double cpuBefore = game.cpuMs;
            reloads.push_back(game.TickMs() + game.TickMs());
            reloadsCpu.push_back(game.cpuMs - cpuBefore);
            for (int i = 0; i < 60; ++i) {
                ticks.push_back(game.TickMs());
            }
        }
    }
    state.counters["reload_median_ms"] = Percentile(reloads, 0.5);
    state.counters["reload_p90_ms"] = Percentile(reloads, 0.9);
    state.counters["reload_max_ms"] = Percentile(reloads, 1.0);
    state.counters["reload_cpu_median_ms"] = Percentile(reloadsCpu, 0.5);
    state.counters["reload_cpu_max_ms"] = Percentile(reloadsCpu, 1.0);
    state.counters["tick_median_ms"] = Percentile(ticks, 0.5);
    // Against one frame at 60 frames a second: below 1 the reload fits in a frame.
    state.counters["reload_median_over_frame"] = Percentile(reloads, 0.5) / (1000.0 * kFrame);
    state.counters["reload_max_over_frame"] = Percentile(reloads, 1.0) / (1000.0 * kFrame);
}

void BM_RestartVelmora(benchmark::State& state) {
    Reloads(state, false);
}
BENCHMARK(BM_RestartVelmora)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ContinueVelmora(benchmark::State& state) {
    Reloads(state, true);
}
BENCHMARK(BM_ContinueVelmora)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
