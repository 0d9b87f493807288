// Write latency of the preference store: 10,000 single writes, each timed on its own, reported as median,
// 99th percentile and maximum, with a checkpoint request (what a scene load makes) after every 1,000th
// write and one more after the last; `stall_max_us` is the longest the main loop waited on either. The SQLite
// file store runs as the game runs it (WAL, synchronous=NORMAL, durable against a killed process) and, for
// comparison, with synchronous=FULL (an fsync per write, durable against power loss); the in-memory store is
// the floor. The game's frame budget is 16 ms; the target is a p99 under 100 us and no single write over 2
// ms.
//
// The store file goes to $VELMORA_BENCH_DIR, else the system's temporary folder: run it on the same
// kind of disk the player's data folder is on (tmpfs would make fsync free).

#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/SqlitePreferenceStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr int writes = 10'000;

std::filesystem::path BenchFolder() {
    const char* folder = std::getenv("VELMORA_BENCH_DIR");
    std::filesystem::path path = folder != nullptr ? folder : std::filesystem::temp_directory_path();
    return path / "velmora-bench";
}

// One write as the game does them: the wallet on a coin, the gift countdown each second, an achievement's
// progress, a date text.
void WriteOne(PreferenceStore& store, int index) {
    switch (index % 4) {
    case 0:
        store.SetInt("Wallet", index);
        break;
    case 1:
        store.SetFloat("GiftTimer", static_cast<float>(index));
        break;
    case 2:
        store.SetInt("My Money!", index);
        break;
    default:
        store.SetString("DailyGiftPreviousTime", "2024-05-01 12:00:" + std::to_string(index % 60));
        break;
    }
}

// Times this thread was switched out involuntarily so far.
long Preemptions() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

void Measure(benchmark::State& state, const std::function<std::unique_ptr<PreferenceStore>()>& make) {
    for (auto _ : state) {
        std::unique_ptr<PreferenceStore> store = make();
        std::vector<double> micros;
        micros.reserve(writes);
        double checkpointMicros = 0.0;
        const auto checkpoint = [&] {
            // What the engine pays at a scene load.
            const auto checkpointStart = Clock::now();
            store->Checkpoint();
            checkpointMicros =
                std::max(checkpointMicros,
                         std::chrono::duration<double, std::micro>(Clock::now() - checkpointStart).count());
        };
        // On a shared machine the longest writes are mostly time slices taken by other processes: the
        // writes during which this thread was not preempted are counted apart.
        double maxUnpreempted = 0.0;
        for (int index = 0; index < writes; ++index) {
            const long preemptionsBefore = Preemptions();
            const auto start = Clock::now();
            WriteOne(*store, index);
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            if (Preemptions() == preemptionsBefore) {
                maxUnpreempted = std::max(maxUnpreempted, micros.back());
            }
            if ((index + 1) % 1000 == 0) {
                checkpoint();
            }
        }
        checkpoint();

        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["max_us"] = micros.back();
        state.counters["over_2ms"] = static_cast<double>(
            std::count_if(micros.begin(), micros.end(), [](double us) { return us > 2000; }));
        state.counters["max_not_preempted_us"] = maxUnpreempted;
        state.counters["checkpoint_max_us"] = checkpointMicros;
        state.counters["stall_max_us"] = std::max(micros.back(), checkpointMicros);
    }
}

std::unique_ptr<PreferenceStore> FreshFileStore(StoreDurability durability, MemoryLog& log) {
    const std::filesystem::path folder = BenchFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return std::make_unique<SqlitePreferenceStore>(folder / "prefs.sqlite", log, durability);
}

void SqliteFileProcessCrashDurable(benchmark::State& state) {
    MemoryLog log;
    Measure(state, [&] { return FreshFileStore(StoreDurability::ProcessCrash, log); });
    std::filesystem::remove_all(BenchFolder());
}

void SqliteFilePowerLossDurable(benchmark::State& state) {
    MemoryLog log;
    Measure(state, [&] { return FreshFileStore(StoreDurability::PowerLoss, log); });
    std::filesystem::remove_all(BenchFolder());
}

void MemoryStore(benchmark::State& state) {
    Measure(state, [] { return std::make_unique<MemoryPreferenceStore>(); });
}

BENCHMARK(SqliteFileProcessCrashDurable)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteFilePowerLossDurable)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryStore)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
