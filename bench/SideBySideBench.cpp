// The game beside a bare SDL2 program in C (bench/frame/BareFrame.c) that draws the same draws of one
// recorded game frame with the same window, software renderer and pacing: CPU per frame (paced to 60 Hz
// and uncapped) with its p99, frames per second and how late frames start, peak resident memory, cold
// start to the first frame, and a headless run that quits at once beside a program that only starts
// SDL. Rounds of the two alternate, so a machine shared with other work loads both alike; counters are
// medians over the rounds and their ratios (game / bare). Windows need a display:
//   xvfb-run -s "-screen 0 1600x900x24" build/release/bench/SideBySideBench
// With BEFORE=DIR (a folder holding FrameProbe and velmora of another build, with its resources/), that
// build runs in the same rounds too, and its figures are reported as before_*.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int Rounds(int fallback) {
    const char* rounds = std::getenv("ROUNDS");
    return rounds != nullptr && std::atoi(rounds) > 0 ? std::atoi(rounds) : fallback;
}

struct Child {
    bool ok = false;
    double firstFrame = -1.0;              // seconds from the start to its "first-frame" line
    double seconds = 0.0;                  // from the start to its exit
    double peakMiB = 0.0;                  // of its resident memory (the kernel's count, at exit)
    double cpuSeconds = 0.0;               // user and system time of the whole run
    std::map<std::string, double> figures; // of its FrameStats line
};

std::filesystem::path Scratch();

// Runs a program to its end (killed after two minutes), reading its output as it comes. It starts
// through bench/frame/Measure.c, which counts its time and memory from its own start.
Child Run(const std::vector<std::string>& program) {
    Child child;
    int out[2];
    if (pipe(out) != 0) {
        return child;
    }
    const std::string report = (Scratch() / "measure.txt").string();
    std::vector<std::string> args{MEASURE, report};
    args.insert(args.end(), program.begin(), program.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A group of its own, so that a run over its time is killed with the program it measures.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return child;
    }
    std::optional<Clock::time_point> firstFrame; // when its "first-frame" line came
    std::string text;
    char buffer[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 1000) == 0) {
            if (Clock::now() - start > std::chrono::minutes(2)) {
                kill(-pid, SIGKILL);
            }
            continue;
        }
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        if (!firstFrame && text.find("first-frame") != std::string::npos) {
            firstFrame = Clock::now();
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // What Measure saw: the program's start on the steady clock (CLOCK_MONOTONIC), its times and peak.
    std::ifstream in(report);
    std::string word;
    double started = 0.0, peakKib = 0.0;
    int exitStatus = -1;
    in >> word >> started >> word >> child.seconds >> word >> child.cpuSeconds >> word >> peakKib >> word >>
        exitStatus;
    std::filesystem::remove(report);
    child.peakMiB = peakKib / 1024.0;
    if (firstFrame) {
        child.firstFrame = std::chrono::duration<double>(firstFrame->time_since_epoch()).count() - started;
    }
    child.ok = in && WIFEXITED(status) && WEXITSTATUS(status) == 0 && exitStatus == 0;
    std::istringstream fields(text.substr(std::min(text.find("frames "), text.size())));
    std::string name;
    double value = 0.0;
    while (fields >> name >> value) {
        child.figures[name] = value;
    }
    return child;
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const std::string Resources = VELMORA_RESOURCES;
const std::string Font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string BoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string Before() {
    const char* dir = std::getenv("BEFORE");
    return dir != nullptr ? dir : "";
}

std::filesystem::path Scratch() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("velmora-side-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::ofstream(d / "quit.txt") << "quit\n";
        // The games' cache folders (the rasters kept between launches) are the benchmark's own.
        setenv("XDG_CACHE_HOME", (d / "cache").c_str(), 1);
        return d;
    }();
    return dir;
}

// The game's frame 150 of the Drive scene (2.5 s in: traffic, scenery, the HUD), recorded once.
const std::string& Recorded() {
    static const std::string file = [] {
        const std::string f = (Scratch() / "frame.tsv").string();
        Run({FRAME_PROBE, Resources, "160", "--record", f, "150"});
        return f;
    }();
    return file;
}

bool HasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return false;
    }
    return true;
}

int Lines(const std::string& file) {
    std::ifstream in(file);
    return static_cast<int>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// Per-round figures of one side.
struct Side {
    std::vector<double> cpu, p99, mean, fps, late, rss;
    void Add(const Child& c) {
        if (!c.ok) {
            return;
        }
        cpu.push_back(c.figures.at("cpu_median_ms"));
        p99.push_back(c.figures.at("cpu_p99_ms"));
        mean.push_back(c.figures.at("cpu_mean_ms"));
        fps.push_back(c.figures.at("fps"));
        late.push_back(c.figures.at("late_p99_ms"));
        rss.push_back(c.peakMiB);
    }
    void Report(benchmark::State& state, const std::string& prefix, bool paced) const {
        state.counters[prefix + "cpu_ms"] = Median(cpu);
        state.counters[prefix + "cpu_p99_ms"] = Median(p99);
        state.counters[prefix + "cpu_mean_ms"] = Median(mean);
        state.counters[prefix + "fps"] = Median(fps);
        if (paced) {
            state.counters[prefix + "late_p99_ms"] = Median(late);
        }
        state.counters[prefix + "peak_rss_mib"] = Median(rss);
    }
};

// CPU per frame over 600 frames of the Drive scene, game beside the bare replay, paced or not.
void Frames(benchmark::State& state) {
    if (!HasDisplay(state)) {
        return;
    }
    const bool paced = state.range(0) == 1;
    const std::string frames = "600";
    const std::string& record = Recorded();
    Side game, bare, before;
    for (auto _ : state) {
        for (int round = 0; round < Rounds(5); ++round) {
            std::vector<std::string> probe{FRAME_PROBE, Resources, frames};
            std::vector<std::string> replay{BARE_FRAME, record, frames, Font, BoldFont};
            if (!paced) {
                probe.push_back("--uncapped");
                replay.push_back("--uncapped");
            }
            game.Add(Run(probe));
            bare.Add(Run(replay));
            if (!Before().empty() && paced) {
                before.Add(Run({Before() + "/FrameProbe", Before() + "/resources", frames}));
            }
        }
    }
    game.Report(state, "game_", paced);
    bare.Report(state, "bare_", paced);
    if (!before.cpu.empty()) {
        before.Report(state, "before_", paced);
    }
    state.counters["draws"] = Lines(record);
    state.counters["cpu_ratio"] = Median(game.cpu) / std::max(Median(bare.cpu), 1e-9);
    state.counters["p99_over_median"] = Median(game.p99) / std::max(Median(game.cpu), 1e-9);
    state.counters["rss_ratio"] = Median(game.rss) / std::max(Median(bare.rss), 1e-9);
}
BENCHMARK(Frames)->Arg(1)->Arg(0)->ArgName("paced")->Iterations(1)->Unit(benchmark::kMillisecond);

// Cold start to the first frame presented: the game's window on the Drive scene, the bare replay. With
// `kept` 0 every game launch is a first one (no rasters kept from before), with 1 a later one.
void ColdStart(benchmark::State& state) {
    if (!HasDisplay(state)) {
        return;
    }
    const bool kept = state.range(0) == 1;
    const std::string& record = Recorded();
    // Wall time to the first frame, and CPU time of the whole two-frame run (steadier on a busy machine).
    std::vector<double> game, bare, before, gameCpu, bareCpu, beforeCpu;
    const auto add = [](const Child& c, std::vector<double>& wall, std::vector<double>& cpu) {
        if (c.ok && c.firstFrame >= 0.0) {
            wall.push_back(c.firstFrame * 1000.0);
            cpu.push_back(c.cpuSeconds * 1000.0);
        }
    };
    for (auto _ : state) {
        for (int round = 0; round < Rounds(11); ++round) {
            // Each first launch of either build starts without rasters (the two share the folder).
            const auto launch = [&](const std::vector<std::string>& args) {
                std::error_code ec;
                if (!kept) {
                    std::filesystem::remove_all(Scratch() / "cache" / "velmora-sprites", ec);
                }
                return Run(args);
            };
            add(launch({FRAME_PROBE, Resources, "2"}), game, gameCpu);
            add(Run({BARE_FRAME, record, "2", Font, BoldFont}), bare, bareCpu);
            if (!Before().empty()) {
                add(launch({Before() + "/FrameProbe", Before() + "/resources", "2"}), before, beforeCpu);
            }
        }
    }
    state.counters["game_ms"] = Median(game);
    state.counters["bare_ms"] = Median(bare);
    state.counters["ratio"] = Median(game) / std::max(Median(bare), 1e-9);
    state.counters["game_run_cpu_ms"] = Median(gameCpu);
    state.counters["bare_run_cpu_ms"] = Median(bareCpu);
    state.counters["run_cpu_ratio"] = Median(gameCpu) / std::max(Median(bareCpu), 1e-9);
    if (!before.empty()) {
        state.counters["before_ms"] = Median(before);
        state.counters["before_run_cpu_ms"] = Median(beforeCpu);
    }
}
BENCHMARK(ColdStart)->Arg(0)->Arg(1)->ArgName("kept")->Iterations(1)->Unit(benchmark::kMillisecond);

// A headless run that quits at once (`velmora --headless --script` of one "quit") and `velmora --version`,
// beside a program that starts SDL and quits: wall time from the start to the exit, and peak resident
// memory.
void HeadlessQuit(benchmark::State& state) {
    const std::string script = (Scratch() / "quit.txt").string();
    struct Figures {
        std::vector<double> ms, rss;
        void Add(const Child& c) {
            ms.push_back(c.seconds * 1000.0);
            rss.push_back(c.peakMiB);
        }
        void Report(benchmark::State& state, const std::string& prefix) const {
            state.counters[prefix + "ms"] = Median(ms);
            state.counters[prefix + "peak_rss_mib"] = Median(rss);
        }
    };
    Figures game, version, sdl, before, beforeVersion;
    const auto headless = [&](const std::string& velmora) {
        return Run({velmora, "--headless", "--prefs", ":memory:", "--offline", "--script", script});
    };
    for (auto _ : state) {
        for (int round = 0; round < Rounds(21); ++round) {
            game.Add(headless(VELMORA_GAME));
            sdl.Add(Run({SDL_ONLY}));
            version.Add(Run({VELMORA_GAME, "--version"}));
            if (!Before().empty()) {
                before.Add(headless(Before() + "/velmora"));
                beforeVersion.Add(Run({Before() + "/velmora", "--version"}));
            }
        }
    }
    game.Report(state, "game_");
    sdl.Report(state, "sdl_only_");
    version.Report(state, "version_");
    state.counters["ratio"] = Median(game.ms) / std::max(Median(sdl.ms), 1e-9);
    state.counters["version_ratio"] = Median(version.ms) / std::max(Median(sdl.ms), 1e-9);
    if (!before.ms.empty()) {
        before.Report(state, "before_");
        beforeVersion.Report(state, "before_version_");
        state.counters["before_ratio"] = Median(before.ms) / std::max(Median(sdl.ms), 1e-9);
    }
}
BENCHMARK(HeadlessQuit)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
