// The progression's costs on the main loop, with the shipped configuration (21 achievements, 18
// challenges):
//  - one Tools::AchievementIncrease and one Tools::ChallengeIncrease call, each timed on its own, with the
//    preference store on disk as the game runs it and, side by side in the same run, in memory (median,
//    99th percentile; `file_vs_memory` is the ratio of the medians);
//  - a busy second of a run: 10 coins, 2 points, a boost, a knock-away and a jump over a trap, every
//    achievement and challenge call they make (45 and 48) in challenge mode, timed together (median and
//    99th percentile over 200 such seconds, in wall clock and as the thread's processor time; the goal is
//    under 1 ms of store time);
//  - building the achievements list of 21 badges when it is first opened, and refreshing it when opened
//    again (median and maximum over 50 fresh game scenes; the goal is within one 16.7 ms frame);
//  - launches in a window with the scene's sprites rasterised before the first frame and without: the
//    cold start to the first frame and the frames that open the achievements list, side by side.
// The store file goes to $VELMORA_BENCH_DIR, else the system's temporary folder. Run a release build:
//   build/release/bench/ProgressionBench
#include "BenchLaunch.h"

#include "config/Initialization.h"
#include "menus/MenuState.h"
#include "progression/AchievementsMenu.h"
#include "run/Tools.h"

#include "platform/sdl/SceneRenderer.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/SqlitePreferenceStore.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

std::filesystem::path BenchFolder() {
    const char* folder = std::getenv("VELMORA_BENCH_DIR");
    std::filesystem::path path = folder != nullptr ? folder : std::filesystem::temp_directory_path();
    return path / "velmora-progression-bench";
}

using bench::Percentile;

double Micros(Clock::time_point since) {
    return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

// The game scene, its configuration loaded, with the given store.
struct Game : bench::Launch {
    explicit Game(PreferenceStore& store) : bench::Launch(false) {
        engine->services.prefs = &store;
        store.SetString("Username", "Bench"); // a returning player
        Load();
    }
    void Load() {
        engine->LoadSceneNow("Velmora");
        engine->Tick(1.0f / 60.0f);
    }
};

// The named events of a busy second, in the order the run reports them.
struct Event {
    bool achievement;
    const char* name;
    int n;
};
const std::vector<Event>& BusySecond() {
    static const std::vector<Event> events = [] {
        std::vector<Event> e;
        for (int coin = 0; coin < 10; ++coin) {
            for (const char* name : {"My First Earnings!", "Getting Richer!", "I'm Rich!"}) {
                e.push_back({true, name, 1});
            }
            for (const char* name : {"My Money!", "Money Maker!", "Each Penny Counts!"}) {
                e.push_back({false, name, 1});
            }
        }
        for (int point = 0; point < 2; ++point) {
            for (const char* name : {"First Ride!", "More and More!", "Around The World!"}) {
                e.push_back({true, name, 1});
            }
            for (const char* name : {"Great Driver!", "No Need To Rush!", "Stick To The Rules!"}) {
                e.push_back({false, name, 1});
            }
        }
        for (const char* name : {"My First Boost!", "Gotta Go Fast!", "Faster Than Light!", "Watch Out!",
                                 "Driving Like A Maniac!", "Terminator!", "Avoid Problems!", "Bouncy Bouncy!",
                                 "Like A Bunny!"}) {
            e.push_back({true, name, 1});
        }
        for (const char* name :
             {"Late To Work!", "Speeding Ticket!", "Racing Soul!", "Clean Your Way!", "Nobody Can Stop Me!",
              "Leave No One Alive!", "I Hate Traps!", "Strong Mouse!", "Trap Killer!", "You Better Jump!",
              "Not Today!", "Up And Down!"}) {
            e.push_back({false, name, 1});
        }
        return e;
    }();
    return events;
}

void Report(const Event& event) {
    if (event.achievement) {
        velmora::Tools::AchievementIncrease(event.name, event.n);
    } else {
        velmora::Tools::ChallengeIncrease(event.name);
    }
}

struct Timings {
    std::vector<double> achievement;
    std::vector<double> challenge;
    std::vector<double> selected; // the calls that count for the challenge being played
    std::vector<double> second;
    std::vector<double>
        secondCpu; // the thread's processor time: what is left once other processes' time slices are out
};

double ThreadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

// 200 busy seconds; each call timed on its own and each second as a whole. Progress keeps growing, so the
// achievements with low targets complete early and then cost only their read.
Timings MeasureCalls(PreferenceStore& store) {
    Game game(store);
    velmora::Tools::challengeMode = true;
    velmora::Tools::challengeNumber = 3; // "My Money!"
    Timings t;
    for (int second = 0; second < 200; ++second) {
        const auto secondStart = Clock::now();
        const double cpuStart = ThreadCpuMicros();
        for (const Event& event : BusySecond()) {
            const auto start = Clock::now();
            Report(event);
            const double took = Micros(start);
            (event.achievement ? t.achievement : t.challenge).push_back(took);
            if (!event.achievement && std::string(event.name) == "My Money!") {
                t.selected.push_back(took);
            }
        }
        t.secondCpu.push_back(ThreadCpuMicros() - cpuStart);
        t.second.push_back(Micros(secondStart));
    }
    velmora::Tools::challengeMode = false;
    velmora::Tools::challengeNumber = -1;
    return t;
}

void CountersSideBySide(benchmark::State& state) {
    for (auto _ : state) {
        std::filesystem::remove_all(BenchFolder());
        std::filesystem::create_directories(BenchFolder());
        bench::NullLog log;
        Timings file;
        {
            SqlitePreferenceStore store(BenchFolder() / "prefs.sqlite", log);
            file = MeasureCalls(store);
        }
        MemoryPreferenceStore memory;
        Timings mem = MeasureCalls(memory);
        std::filesystem::remove_all(BenchFolder());

        state.counters["achievement_median_us"] = Percentile(file.achievement, 0.5);
        state.counters["achievement_p99_us"] = Percentile(file.achievement, 0.99);
        state.counters["challenge_median_us"] = Percentile(file.challenge, 0.5);
        state.counters["challenge_p99_us"] = Percentile(file.challenge, 0.99);
        state.counters["challenge_counted_median_us"] = Percentile(file.selected, 0.5);
        state.counters["challenge_counted_p99_us"] = Percentile(file.selected, 0.99);
        state.counters["busy_second_median_us"] = Percentile(file.second, 0.5);
        state.counters["busy_second_p99_us"] = Percentile(file.second, 0.99);
        state.counters["busy_second_cpu_p99_us"] = Percentile(file.secondCpu, 0.99);
        state.counters["memory_achievement_median_us"] = Percentile(mem.achievement, 0.5);
        state.counters["memory_busy_second_median_us"] = Percentile(mem.second, 0.5);
        state.counters["file_vs_memory"] = Percentile(file.second, 0.5) / Percentile(mem.second, 0.5);
    }
}

// The list's first opening makes its 21 badges; a later opening only refreshes their pictures.
void AchievementsList(benchmark::State& state) {
    for (auto _ : state) {
        MemoryPreferenceStore store;
        Game game(store);
        std::vector<double> build;
        std::vector<double> refresh;
        for (int load = 0; load < 50; ++load) {
            game.Load();
            auto* menu = game.engine->Root().Find("Canvas/Achievements")->Get<velmora::AchievementsMenu>();
            auto start = Clock::now();
            menu->LoadAchievementsMenu();
            game.engine->Tick(1.0f / 60.0f); // the copies' first activation
            build.push_back(Micros(start) / 1000.0);
            start = Clock::now();
            menu->LoadAchievementsMenu();
            refresh.push_back(Micros(start) / 1000.0);
        }
        state.counters["build_median_ms"] = Percentile(build, 0.5);
        state.counters["build_max_ms"] = Percentile(build, 1.0);
        state.counters["refresh_median_ms"] = Percentile(refresh, 0.5);
        state.counters["badges"] =
            static_cast<double>(game.engine->Root().Find("Canvas/Achievements/Window/List")->ChildCount());
    }
}

// How the window's backend meets the scene's sprites: each when first drawn, all before the first frame,
// or a few milliseconds' worth after each frame from the first on (as SdlApp does).
enum class Warming { Cold, BeforeFirstFrame, Spread };
constexpr double kSpreadSeconds = 0.004;

// What launches in a window cost, timed on SDL's software renderer at 1280 x 720.
struct Opening {
    std::vector<double> start;       // loading the game scene up to its first frame drawn
    std::vector<double> settle;      // the worst of the next 60 frames
    std::vector<double> settleCount; // how many frames from the first warm sprites after their present
    std::vector<double> grow;        // the worst frame while the opened list grows in, or when it is whole
    std::vector<double> first;       // the first frame that shows the opened list whole
    std::vector<double> next;        // the frame after it
    std::vector<double> misses;      // rasters made by that first frame
};

double Frame(Game& game, SceneRenderer& scene, SDL_Renderer* renderer, Warming warming) {
    const auto start = Clock::now();
    game.engine->Tick(1.0f / 60.0f);
    scene.Draw(*game.engine, 1280, 720);
    SDL_RenderFlush(renderer);
    if (warming == Warming::Spread) {
        scene.WarmSome(kSpreadSeconds);
    }
    return Micros(start) / 1000.0;
}

// One launch of the game scene, then the achievements list opens; with `drawGrowth` every frame of the
// list growing in is drawn, else only the first that shows it whole.
void OpenList(SDL_Renderer* renderer, Warming warming, bool drawGrowth, Opening& out) {
    MemoryPreferenceStore store;
    bench::NullLog log;
    SceneRenderer scene(renderer, log); // caches as cold as at a launch
    auto start = Clock::now();
    Game game(store);
    if (warming == Warming::BeforeFirstFrame) {
        scene.Warm(*game.engine, 1280, 720);
    }
    scene.Draw(*game.engine, 1280, 720);
    SDL_RenderFlush(renderer);
    out.start.push_back(Micros(start) / 1000.0);
    start = Clock::now();
    if (warming == Warming::Spread) { // after the first present, delaying the second frame
        scene.QueueWarm(*game.engine, 1280, 720);
        scene.WarmSome(kSpreadSeconds);
    }
    double settle = Micros(start) / 1000.0;
    int warmFrames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        settle = std::max(settle, Frame(game, scene, renderer, warming));
        if (warming == Warming::Spread && scene.Warming()) {
            warmFrames = frame + 2; // counting the first frame
        }
    }
    out.settle.push_back(settle);
    out.settleCount.push_back(warmFrames);

    Node& panel = *game.engine->Root().Find("Canvas/Achievements");
    panel.Get<velmora::MenuState>()->OpenMenu();
    panel.Get<velmora::AchievementsMenu>()->LoadAchievementsMenu();
    double grow = 0.0;
    for (int frame = 0; frame < 60; ++frame) { // the panel grows in
        if (drawGrowth) {
            grow = std::max(grow, Frame(game, scene, renderer, warming));
        } else {
            game.engine->Tick(1.0f / 60.0f);
        }
    }
    const size_t rasters = scene.Sprites().RasterCount();
    out.first.push_back(Frame(game, scene, renderer, warming));
    out.grow.push_back(std::max(grow, out.first.back()));
    out.misses.push_back(static_cast<double>(scene.Sprites().RasterCount() - rasters));
    out.next.push_back(Frame(game, scene, renderer, warming));
}

// Launches of the game in a window (offscreen unless DISPLAY is set), by turns with each way of warming
// (`cold_`, `before_`, `spread_`): the cold start up to the first frame, the worst frame of the second
// after it, then the opening of the achievements list: the first frame that shows it whole after frames
// of it growing in that were not drawn (`list_first_frame`), or the worst frame of it growing in and
// whole, all drawn (`grow_worst`), the frame after, the rasters the first frame made. Medians over 10
// launches of each.
void AchievementsListFirstFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    TTF_Init();
    SDL_Window* window = SDL_CreateWindow("ProgressionBench", 0, 0, 1280, 720, 0);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    for (auto _ : state) {
        if (renderer == nullptr) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        const std::pair<const char*, Warming> ways[] = {
            {"cold_", Warming::Cold}, {"before_", Warming::BeforeFirstFrame}, {"spread_", Warming::Spread}};
        std::map<std::string, Opening> shut;  // the list's growth not drawn
        std::map<std::string, Opening> grown; // drawn
        for (int launch = 0; launch < 10; ++launch) {
            for (const auto& [name, way] : ways) {
                OpenList(renderer, way, false, shut[name]);
                OpenList(renderer, way, true, grown[name]);
            }
        }
        for (const auto& [name, way] : ways) {
            const std::string p = name;
            const Opening& o = shut[name];
            state.counters[p + "start_to_first_frame_median_ms"] = Percentile(o.start, 0.5);
            state.counters[p + "second_after_worst_frame_median_ms"] = Percentile(o.settle, 0.5);
            state.counters[p + "frames_until_warm"] = Percentile(o.settleCount, 0.5);
            state.counters[p + "list_first_frame_median_ms"] = Percentile(o.first, 0.5);
            state.counters[p + "list_first_frame_rasters"] = Percentile(o.misses, 0.5);
            state.counters[p + "list_next_frame_median_ms"] = Percentile(o.next, 0.5);
            state.counters[p + "list_grow_worst_frame_median_ms"] = Percentile(grown[name].grow, 0.5);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
}

BENCHMARK(CountersSideBySide)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AchievementsList)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AchievementsListFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
