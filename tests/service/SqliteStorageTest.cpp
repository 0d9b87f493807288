// What only the SQLite backend has: its log, checkpointed off the writer's thread, stays bounded.
#include "service/SqliteStorage.h"

#include "tests/platform/services/TempFolder.h"
#include "tests/service/PostedEntry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace service {
namespace {

Entry Posted(std::int64_t key, std::int64_t score) {
    Entry entry;
    entry.key = key;
    entry.score = score;
    entry.name = "player " + std::to_string(key);
    entry.time = 1'800'000'000;
    return entry;
}

// Under writes that never pause, with readers always present, the log file never grows past its bound
// (plus the one group committed as it was reached), and every acknowledged post is kept.
TEST(SqliteStorage, SustainedWritesWithReadersKeepTheLogUnderItsBound) {
    platform::test::TempFolder folder;
    const std::filesystem::path file = folder / "boards.db";
    const SqliteStorage::Checkpoints checkpoints{64, 512};
    constexpr int writers = 4;
    constexpr int perGroup = 8;
    constexpr int groups = 1500;
    constexpr int keys = 2000;
    // A group of the writers' posts, one call from each, changes at most a leaf of the table and two of the
    // index per post (the old and the new place of the score), a few pages split, and the file's header.
    constexpr std::uintmax_t groupPages = 3 * writers * perGroup + 16;

    std::map<std::int64_t, std::int64_t> best; // the highest acknowledged score of each key
    {
        SqliteStorage storage(file, SqliteStorage::Sync::Normal, checkpoints);
        std::vector<Post> fill;
        for (int key = 1; key <= keys; ++key) {
            fill.push_back({"board", Posted(key, 0)});
        }
        ASSERT_EQ(storage.AddAll(fill), std::vector<bool>(fill.size(), true));

        std::atomic<bool> writing = true;
        std::atomic<std::uintmax_t> largestLog = 0;
        std::vector<std::thread> readers;
        for (int r = 0; r < 4; ++r) {
            readers.emplace_back([&, r] {
                std::error_code ignored;
                while (writing) {
                    EXPECT_TRUE(storage.Find("board", 1 + r));
                    EXPECT_EQ(storage.Top("board", 20).size(), 20u);
                    const std::uintmax_t size = std::filesystem::file_size(folder / "boards.db-wal", ignored);
                    if (size != static_cast<std::uintmax_t>(-1)) {
                        largestLog = std::max<std::uintmax_t>(largestLog, size);
                    }
                }
            });
        }
        std::vector<std::map<std::int64_t, std::int64_t>> acknowledged(writers);
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&, w] {
                std::mt19937 random(static_cast<unsigned>(w));
                for (int g = 0; g < groups; ++g) {
                    std::vector<Post> group;
                    for (int i = 0; i < perGroup; ++i) {
                        group.push_back(
                            {"board", Posted(std::uniform_int_distribution(1, keys)(random),
                                             std::uniform_int_distribution(1, 1'000'000)(random))});
                    }
                    const std::vector<bool> stored = storage.AddAll(group);
                    for (int i = 0; i < perGroup; ++i) {
                        EXPECT_TRUE(stored[i]);
                        std::int64_t& score = acknowledged[w][group[i].entry.key];
                        score = std::max(score, group[i].entry.score);
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        writing = false;
        for (std::thread& reader : readers) {
            reader.join();
        }
        for (const auto& mine : acknowledged) {
            for (const auto& [key, score] : mine) {
                best[key] = std::max(best[key], score);
            }
        }

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const auto pageSize = static_cast<std::uintmax_t>(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        // A log file is a 32-byte header and a 24-byte header per page; a log that restarts is written
        // over from its beginning, so the file's size is the most it ever held.
        const std::uintmax_t bound = 32 + (checkpoints.boundAt + groupPages) * (pageSize + 24);
        std::error_code ignored;
        largestLog =
            std::max<std::uintmax_t>(largestLog, std::filesystem::file_size(file.string() + "-wal", ignored));
        EXPECT_LE(largestLog, bound) << "pages of " << pageSize << " bytes";
    }

    // Reopened, as after a restart: every acknowledged post is there.
    SqliteStorage again(file);
    for (const auto& [key, score] : best) {
        const auto entry = again.Find("board", key);
        ASSERT_TRUE(entry) << key;
        EXPECT_EQ(entry->score, score) << key;
    }
}

// Posts that change nothing (a lower or equal score under the same name) write nothing, alone or beside
// posts to the same key in one group: the group ends as the same posts one at a time, in the index and
// in the file read back after a restart.
TEST(SqliteStorage, PostsThatChangeNothingEndAsThoughWritten) {
    struct Case {
        const char* what;
        std::vector<Entry> group; // after key 1 with 40, "known", 3, 50
    };
    const Case cases[] = {
        {"a lower score, the same name", {test::Posted(1, 10, "known", 9, 60)}},
        {"an equal score, the same name", {test::Posted(1, 40, "known", 9, 60)}},
        {"a lower score, a new name", {test::Posted(1, 10, "renamed", 9, 60)}},
        {"a higher score, then a lower one",
         {test::Posted(1, 90, "up", 1, 70), test::Posted(1, 5, "up", 2, 80)}},
        {"a lower score, then a higher one",
         {test::Posted(1, 5, "known", 2, 80), test::Posted(1, 90, "known", 1, 70)}},
        {"a new name, then the old one again",
         {test::Posted(1, 5, "renamed", 2, 80), test::Posted(1, 6, "known", 1, 70)}},
        {"a new key, then the same post again",
         {test::Posted(2, 7, "new", 0, 10), test::Posted(2, 7, "new", 5, 20)}},
        {"nothing changes beside a new key",
         {test::Posted(1, 1, "known", 0, 0), test::Posted(3, 0, "", 0, 0)}},
    };
    platform::test::TempFolder folder;
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::filesystem::path file = folder / ("boards" + std::to_string(++number) + ".db");
        std::vector<Entry> oneByOne;
        {
            SqliteStorage storage(file);
            std::vector<Post> group;
            for (const char* board : {"one", "group"}) {
                storage.Add(board, test::Posted(1, 40, "known", 3, 50));
            }
            for (const Entry& entry : test.group) {
                storage.Add("one", entry);
                group.push_back({"group", entry});
            }
            ASSERT_EQ(storage.AddAll(group), std::vector<bool>(group.size(), true));
            oneByOne = storage.Top("one", 10);
            EXPECT_EQ(storage.Top("group", 10), oneByOne);
        }
        SqliteStorage again(file);
        EXPECT_EQ(again.Top("one", 10), oneByOne);
        EXPECT_EQ(again.Top("group", 10), oneByOne);
    }
}

} // namespace
} // namespace service
