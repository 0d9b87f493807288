// A driving run played headless: ten minutes of game time in the Drive scene with the lane changed every
// half second (crashes reload the scene, as in play). Reports simulated seconds per wall second, the
// busiest second's tick cost against the 16.7 ms frame budget, the cold start to the first frame and the
// peak resident memory; then the same as a whole process of its own. Run a release build:
//   build/release/bench/RunBench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "BenchLaunch.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr int kFps = 60;
constexpr float kFrame = 1.0f / kFps;
constexpr double kBudgetMs = 1000.0 / kFps;

// Everything a headless launch has, with the store in memory.
struct Game : bench::Launch {
    Game() : bench::Launch(true) { engine->LoadSceneNow("Drive"); }

    // One tick with the finger's touch for this tick, if any.
    void Tick(std::optional<Touch> touch) {
        if (touch) {
            engine->input.touches.push_back(*touch);
        }
        engine->Tick(kFrame);
        engine->input.EndTick();
    }
};

// A vertical swipe of a tenth of the screen height: began, moved, ended on three ticks.
std::optional<Touch> SwipeTouch(int tickInSwipe, bool up) {
    const Vec2 centre{640.0f, 360.0f};
    const Vec2 end{640.0f, up ? 432.0f : 288.0f};
    switch (tickInSwipe) {
    case 0:
        return Touch{0, TouchPhase::Began, centre};
    case 1:
        return Touch{0, TouchPhase::Moved, end};
    case 2:
        return Touch{0, TouchPhase::Ended, end};
    default:
        return std::nullopt;
    }
}

void BM_TenMinuteRun(benchmark::State& state) {
    double busiestMs = 0.0;
    double simPerWall = 0.0;
    for (auto _ : state) {
        Game game;
        const int ticks = 10 * 60 * kFps;
        double secondMs = 0.0;
        busiestMs = 0.0;
        auto start = Clock::now();
        for (int i = 0; i < ticks; ++i) {
            // Every half second a swipe, alternating up and down.
            int inCycle = i % (kFps / 2);
            bool up = (i / (kFps / 2)) % 2 == 0;
            auto tickStart = Clock::now();
            game.Tick(SwipeTouch(inCycle, up));
            secondMs += std::chrono::duration<double, std::milli>(Clock::now() - tickStart).count();
            if ((i + 1) % kFps == 0) {
                busiestMs = std::max(busiestMs, secondMs / kFps);
                secondMs = 0.0;
            }
        }
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        simPerWall = (ticks * static_cast<double>(kFrame)) / wall;
    }
    state.counters["sim_s_per_wall_s"] = simPerWall;
    state.counters["busiest_tick_ms"] = busiestMs;
    state.counters["busiest_over_budget"] = busiestMs / kBudgetMs;
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
}
BENCHMARK(BM_TenMinuteRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// From nothing to the first tick of the Drive scene: services, engine, scene load, first tick.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        game.Tick(std::nullopt);
        benchmark::DoNotOptimize(game.engine->TickCount());
    }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

// The same ten minutes as a player's process: `velmora --headless --script` with a swipe every half
// second, start-up and dynamic linking included; reports simulated seconds per wall second and the
// process's peak resident memory.
void BM_TenMinuteProcess(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-run-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "drive.txt";
    {
        std::ofstream out(script);
        for (int i = 0; i < 10 * 60 * 2; ++i) {
            out << (i % 2 == 0 ? "swipe up\n" : "swipe down\n") << "wait 0.45\n";
        }
    }
    const std::string velmora = (std::filesystem::path(VELMORA_RESOURCES).parent_path() / "velmora").string();
    // Started through bench/frame/Measure.c, so its peak memory is its own, not this process's.
    const std::string report = (folder / "measure.txt").string();
    std::vector<std::string> args{MEASURE,
                                  report,
                                  velmora,
                                  "--headless",
                                  "--seed",
                                  "7",
                                  "--scene",
                                  "Drive",
                                  "--prefs",
                                  ":memory:",
                                  "--offline",
                                  "--time",
                                  "2026-06-01 12:00:00",
                                  "--script",
                                  script.string()};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    double wall = 0.0;
    double peakMb = 0.0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start velmora");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        std::ifstream in(report);
        std::string word;
        double started = 0.0, cpu = 0.0, peakKib = 0.0;
        int exitStatus = -1;
        in >> word >> started >> word >> wall >> word >> cpu >> word >> peakKib >> word >> exitStatus;
        if (!in || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || exitStatus != 0) {
            state.SkipWithError("velmora failed");
            break;
        }
        peakMb = peakKib / 1024.0;
    }
    std::filesystem::remove_all(folder);
    state.counters["sim_s_per_wall_s"] = 600.0 / wall;
    state.counters["peak_rss_MB"] = peakMb;
}
BENCHMARK(BM_TenMinuteProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
