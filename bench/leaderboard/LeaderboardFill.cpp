// Fills a board for the leaderboard load benchmark: keys 1 to COUNT, key k with score k, so key 1 ranks
// last. Writes straight through the storage, from several threads, in groups of 64 posts.
//   LeaderboardFill (--db FILE | --redis URL) BOARD COUNT
#include "service/RedisStorage.h"
#include "service/SqliteStorage.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: LeaderboardFill (--db FILE | --redis URL) BOARD COUNT\n");
        return 2;
    }
    const std::string kind = argv[1];
    // All eight threads post through this one storage object, which lives until main returns,
    // after the joins.
    std::unique_ptr<service::Storage> storage;
    if (kind == "--db") {
        storage = std::make_unique<service::SqliteStorage>(argv[2]);
    } else {
        storage = std::make_unique<service::RedisStorage>(argv[2]);
    }
    const std::string board = argv[3];
    const std::int64_t count = std::stoll(argv[4]);
    constexpr std::int64_t perGroup = 64;
    // Hands out the keys: each fetch_add claims the next 64 in one atomic step, so no two threads
    // write the same key and no lock is needed. Claims start at 1, 65, 129 and so on.
    std::atomic<std::int64_t> next = 1;
    std::atomic<bool> failed = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            std::vector<service::Post> group;
            // A thread stops at its first claim past COUNT. With COUNT 100, the claims at 1 and 65
            // do the work and any from 129 on end their threads; a COUNT of 0 or less posts
            // nothing.
            for (std::int64_t first = next.fetch_add(perGroup); first <= count;
                 first = next.fetch_add(perGroup)) {
                group.clear();
                // The second bound cuts the last group short: with COUNT 100, the claim at 65
                // posts keys 65 to 100, 36 posts instead of 64.
                for (std::int64_t key = first; key < first + perGroup && key <= count; ++key) {
                    service::Entry entry;
                    entry.key = key;
                    entry.score = key;
                    entry.name = "Player " + std::to_string(key);
                    entry.time = 1'800'000'000;
                    group.push_back({board, entry});
                }
                for (const bool stored : storage->AddAll(group)) {
                    failed = failed || !stored;
                }
            }
        });
    }
    // The threads use main's locals by reference, so all must end before the outcome is read or
    // those locals go away.
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failed) {
        std::fprintf(stderr, "LeaderboardFill: some posts were not stored\n");
        return 1;
    }
    std::printf("%lld entries on %s\n", static_cast<long long>(count), board.c_str());
    return 0;
}
