// Posts through each storage backend of the leaderboard service, one at a time (Add) against groups of 16
// and 64 (AddAll), as 8 threads post at once (the service's event-loop threads would), to random keys of a
// board of 100,000 players with random scores. The three ways take turns, 5 rounds each, so that the
// medians and their ratios come from one run on the same machine load. Counters: posts a second (median
// of the rounds), each way's ratio to one at a time, and the median and 99th percentile of one call
// (a post, or a whole group) in microseconds.
//
// Then one-entry reads (Find) of the last-ranked key: on a board of 1,000 against one of 100,000 (SQLite)
// or 1,000,000 (Redis) entries, on the big board from 8 threads at once, and on the big board while groups
// of 64 are written from 8 threads: medians, 99th percentiles and their ratios.
//
// SQLite in $VELMORA_BENCH_DIR, else the system's temporary folder (not a tmpfs: syncs must cost what
// they cost). Redis: a redis-server of its own on a free loopback port, with every write in its
// append-only file (appendfsync everysec, as docs/leaderboard-service.md has it); skipped with a message
// when none starts.
//   build/release/bench/StorageBench
#include "service/RedisStorage.h"
#include "service/SqliteStorage.h"
#include "tests/service/RedisServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using service::Entry;
using service::Post;
using service::Storage;

constexpr int threads = 8;
constexpr int postsPerThread = 4096; // per round and way
constexpr int rounds = 5;
constexpr int players = 100'000;
constexpr int groupSizes[] = {1, 16, 64}; // 1: Add, one at a time

double Percentile(std::vector<double> values, double at) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(at * static_cast<double>(values.size())))];
}

double Micros(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

Entry Posted(std::int64_t key, std::int64_t score) {
    Entry entry;
    entry.key = key;
    entry.score = score;
    entry.name = "Bench " + std::to_string(key);
    entry.time = 1'800'000'000;
    return entry;
}

// Keys 1 to `count` with score k for key k, so key 1 ranks last; from 8 threads in groups of 64.
void Fill(Storage& storage, const std::string& board, int count) {
    std::atomic<int> next = 1;
    std::vector<std::thread> fillers;
    for (int t = 0; t < threads; ++t) {
        fillers.emplace_back([&] {
            for (int first = next.fetch_add(64); first <= count; first = next.fetch_add(64)) {
                std::vector<Post> group;
                for (int key = first; key < first + 64 && key <= count; ++key) {
                    group.push_back({board, Posted(key, key)});
                }
                storage.AddAll(group);
            }
        });
    }
    for (std::thread& filler : fillers) {
        filler.join();
    }
}

struct Round {
    double postsPerSecond = 0;
    std::vector<double> callMicros;
};

// One round of one way: every thread posts postsPerThread posts, `size` at a time.
Round Post_(Storage& storage, const std::string& board, int size, unsigned seed) {
    std::vector<std::vector<double>> calls(threads);
    std::vector<std::thread> posters;
    const auto start = Clock::now();
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            std::mt19937 random(seed * 131 + static_cast<unsigned>(t));
            std::uniform_int_distribution key(1, players);
            std::uniform_int_distribution score(0, 100'000);
            std::vector<Post> group;
            for (int sent = 0; sent < postsPerThread; sent += size) {
                group.clear();
                for (int i = 0; i < size; ++i) {
                    group.push_back({board, Posted(key(random), score(random))});
                }
                const auto before = Clock::now();
                if (size == 1) {
                    storage.Add(board, group.front().entry);
                } else {
                    benchmark::DoNotOptimize(storage.AddAll(group));
                }
                calls[t].push_back(Micros(Clock::now() - before));
            }
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    Round round;
    round.postsPerSecond = threads * postsPerThread / (Micros(Clock::now() - start) / 1e6);
    for (const auto& mine : calls) {
        round.callMicros.insert(round.callMicros.end(), mine.begin(), mine.end());
    }
    return round;
}

void Posts(benchmark::State& state, Storage& storage) {
    const std::string board = "bench";
    Fill(storage, board, players);
    std::vector<double> rates[std::size(groupSizes)];
    std::vector<double> calls[std::size(groupSizes)];
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t turn = 0; turn < std::size(groupSizes); ++turn) {
                const std::size_t way = (turn + static_cast<std::size_t>(round)) % std::size(groupSizes);
                Round done = Post_(storage, board, groupSizes[way], static_cast<unsigned>(round));
                rates[way].push_back(done.postsPerSecond);
                calls[way].insert(calls[way].end(), done.callMicros.begin(), done.callMicros.end());
            }
        }
    }
    const double one = Percentile(rates[0], 0.5);
    for (std::size_t way = 0; way < std::size(groupSizes); ++way) {
        const std::string name = groupSizes[way] == 1 ? "one" : "group" + std::to_string(groupSizes[way]);
        state.counters[name + "_posts_per_s"] = Percentile(rates[way], 0.5);
        state.counters[name + "_call_median_us"] = Percentile(calls[way], 0.5);
        state.counters[name + "_call_p99_us"] = Percentile(calls[way], 0.99);
        if (way != 0) {
            state.counters[name + "_vs_one"] = Percentile(rates[way], 0.5) / one;
        }
    }
}

// Times `reads` Finds of key 1 on `board`, each on its own.
std::vector<double> Finds(Storage& storage, const std::string& board, int reads) {
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(reads));
    for (int i = 0; i < reads; ++i) {
        const auto before = Clock::now();
        benchmark::DoNotOptimize(storage.Find(board, 1));
        micros.push_back(Micros(Clock::now() - before));
    }
    return micros;
}

void LastRankedReads(benchmark::State& state, Storage& storage, int big) {
    Fill(storage, "small", 1000);
    Fill(storage, "big", big);
    std::vector<double> small, large, together, writing;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const std::vector<double> s = Finds(storage, "small", 2000);
            small.insert(small.end(), s.begin(), s.end());
            const std::vector<double> l = Finds(storage, "big", 2000);
            large.insert(large.end(), l.begin(), l.end());
            // The same reads from 8 threads at once, as the service's loops make them.
            std::vector<std::vector<double>> each(threads);
            std::vector<std::thread> readers;
            for (int t = 0; t < threads; ++t) {
                readers.emplace_back([&, t] { each[t] = Finds(storage, "big", 2000); });
            }
            for (int t = 0; t < threads; ++t) {
                readers[t].join();
                together.insert(together.end(), each[t].begin(), each[t].end());
            }
            // The same reads while 8 threads write groups of 64 to another board.
            std::atomic<bool> reading = true;
            std::vector<std::thread> writers;
            for (int t = 0; t < threads; ++t) {
                writers.emplace_back([&, t] {
                    std::mt19937 random(static_cast<unsigned>(round * threads + t));
                    std::uniform_int_distribution key(1, players);
                    std::vector<Post> group;
                    while (reading) {
                        group.clear();
                        for (int i = 0; i < 64; ++i) {
                            group.push_back({"written", Posted(key(random), key(random))});
                        }
                        storage.AddAll(group);
                    }
                });
            }
            const std::vector<double> w = Finds(storage, "big", 2000);
            writing.insert(writing.end(), w.begin(), w.end());
            reading = false;
            for (std::thread& writer : writers) {
                writer.join();
            }
        }
    }
    state.counters["together_median_us"] = Percentile(together, 0.5);
    state.counters["together_p99_us"] = Percentile(together, 0.99);
    state.counters["together_vs_alone_median"] = Percentile(together, 0.5) / Percentile(large, 0.5);
    state.counters["small_median_us"] = Percentile(small, 0.5);
    state.counters["big_median_us"] = Percentile(large, 0.5);
    state.counters["big_p99_us"] = Percentile(large, 0.99);
    state.counters["big_vs_small_median"] = Percentile(large, 0.5) / Percentile(small, 0.5);
    state.counters["writing_median_us"] = Percentile(writing, 0.5);
    state.counters["writing_p99_us"] = Percentile(writing, 0.99);
    state.counters["writing_vs_idle_median"] = Percentile(writing, 0.5) / Percentile(large, 0.5);
}

std::filesystem::path BenchFolder() {
    const char* folder = std::getenv("VELMORA_BENCH_DIR");
    std::filesystem::path path = folder != nullptr ? folder : std::filesystem::temp_directory_path();
    return path / ("velmora-storage-bench-" + std::to_string(getpid()));
}

// A fresh SQLite file for one benchmark, removed after it.
struct SqliteFile {
    SqliteFile() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        storage = std::make_unique<service::SqliteStorage>(folder / "boards.db");
    }
    ~SqliteFile() {
        storage.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder = BenchFolder();
    std::unique_ptr<service::SqliteStorage> storage;
};

// A redis-server of this benchmark that keeps every write in its append-only file, as a service's
// Redis should, in a folder of its own beside the bench folder, stopped and removed after it.
struct OwnRedis {
    OwnRedis() {
        if (!redis.url.empty()) {
            storage = std::make_unique<service::RedisStorage>(redis.url);
        }
    }
    service::test::RedisProcess redis{{"--save", "", "--appendonly", "yes", "--appendfsync", "everysec"},
                                      BenchFolder().parent_path()};
    std::unique_ptr<service::RedisStorage> storage;
};

void BM_SqlitePosts(benchmark::State& state) {
    SqliteFile sqlite;
    Posts(state, *sqlite.storage);
}

void BM_RedisPosts(benchmark::State& state) {
    OwnRedis redis;
    if (!redis.storage) {
        state.SkipWithError((redis.redis.why + ": Redis not measured").c_str());
        for (auto _ : state) {
        }
        return;
    }
    Posts(state, *redis.storage);
}

void BM_SqliteLastRankedOf100000(benchmark::State& state) {
    SqliteFile sqlite;
    LastRankedReads(state, *sqlite.storage, 100'000);
}

void BM_RedisLastRankedOf1000000(benchmark::State& state) {
    OwnRedis redis;
    if (!redis.storage) {
        state.SkipWithError((redis.redis.why + ": Redis not measured").c_str());
        for (auto _ : state) {
        }
        return;
    }
    LastRankedReads(state, *redis.storage, 1'000'000);
}

BENCHMARK(BM_SqlitePosts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedisPosts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteLastRankedOf100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedisLastRankedOf1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
