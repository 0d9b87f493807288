// One suite for every storage backend: whatever the backend, the service answers the same.
#include "service/RedisStorage.h"
#include "service/Service.h"
#include "service/SqliteStorage.h"

#include "platform/services/UrlEscape.h"
#include "tests/platform/services/TempFolder.h"
#include "tests/service/PostedEntry.h"
#include "tests/service/RedisServer.h"

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <sqlite3.h>

#include <ostream>

#include <memory>
#include <thread>

namespace service {
namespace {

using test::Posted;

enum class Backend { Sqlite, Redis };
// gtest prints the backend by its name, not as bytes.
void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "Sqlite" : "Redis");
}

class Conformance : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Redis && test::RedisUrl().empty()) {
            GTEST_SKIP() << "Redis backend not tested: " << test::RedisMissingWhy();
        }
        Open();
        // Codes unique to this test, so tests sharing one Redis never see each other's entries.
        first = {test::UniqueCode("pub"), test::UniqueCode("priv")};
        second = {test::UniqueCode("pub"), test::UniqueCode("priv")};
        Restart({});
    }

    // A fresh storage object on the same data, as after a restart of the service.
    void Open() {
        service.reset();
        storage.reset();
        if (GetParam() == Backend::Redis) {
            storage = std::make_unique<RedisStorage>(test::RedisUrl());
        } else {
            storage = std::make_unique<SqliteStorage>(folder / "boards.db");
        }
    }

    void Restart(ServiceSettings settings) {
        settings.boards = {first, second};
        settings.writeLimit = {0, 1};
        service = std::make_unique<Service>(*storage, settings, [this] { return now; });
    }

    Reply Get(const std::string& target) { return service->Handle("GET", target, "127.0.0.1"); }

    std::string Read(const std::string& path, const Board& board) {
        const Reply reply = Get("/" + board.publicCode + "/" + path);
        EXPECT_EQ(reply.status, 200) << path << ": " << reply.body;
        return reply.body;
    }
    std::string Read(const std::string& path) { return Read(path, first); }

    void Add(int key, int score, const std::string& name, int extra = 0, const Board* board = nullptr) {
        const Board& to = board != nullptr ? *board : first;
        const Reply reply =
            Get("/" + to.privateCode + "/add/" + std::to_string(key) + "/" + std::to_string(score) + "/" +
                std::to_string(extra) + "/" + platform::EscapeUrl(name));
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.body, "ok\n");
    }

    // Makes every write to `board` fail from now on, as a full disk or a broken Redis would, by a change
    // the storage itself never makes.
    void BreakWritesTo(const std::string& board) {
        if (GetParam() == Backend::Redis) {
            // The tests' Redis is redis://HOST:PORT (RedisServer.h).
            const std::string url = test::RedisUrl();
            const std::size_t colon = url.rfind(':');
            redisContext* redis =
                redisConnect(url.substr(8, colon - 8).c_str(), std::stoi(url.substr(colon + 1)));
            ASSERT_TRUE(redis != nullptr && redis->err == 0) << url;
            // The write script raises the version with INCR, which refuses a key holding a hash.
            const std::string key = "velmora:{" + board + "}:version";
            auto* reply =
                static_cast<redisReply*>(redisCommand(redis, "HSET %b broken 1", key.data(), key.size()));
            ASSERT_NE(reply, nullptr);
            EXPECT_NE(reply->type, REDIS_REPLY_ERROR);
            freeReplyObject(reply);
            redisFree(redis);
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((folder / "boards.db").c_str(), &db), SQLITE_OK);
            sqlite3_busy_timeout(db, 5000);
            const std::string sql =
                "CREATE TRIGGER refuse_insert BEFORE INSERT ON entries WHEN NEW.board = '" + board +
                "' BEGIN SELECT RAISE(ABORT, 'disk full'); END;" +
                "CREATE TRIGGER refuse_update BEFORE UPDATE ON entries WHEN NEW.board = '" + board +
                "' BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
        }
    }

    platform::test::TempFolder folder;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Service> service;
    Board first, second;
    std::int64_t now = 1'800'000'000;
};

TEST_P(Conformance, AnEmptyBoardHasNoLines) {
    EXPECT_EQ(Read("pipe/"), "");
    EXPECT_EQ(Read("pipe/10"), "");
    const Reply missing = Get("/" + first.publicCode + "/pipe-get/1");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "");
}

TEST_P(Conformance, RanksHigherScoresFirstAndEqualScoresByTheLowerKey) {
    Add(3, 50, "Cleo");
    ++now;
    Add(1, 70, "Ann");
    ++now;
    Add(4, 50, "Dan"); // ties with Cleo, higher key: after her
    ++now;
    Add(2, 50, "Ben"); // ties with Cleo, lower key: before her, though posted later
    EXPECT_EQ(Read("pipe/"), "1|70|0|Ann|1800000001|0\n"
                             "2|50|0|Ben|1800000003|1\n"
                             "3|50|0|Cleo|1800000000|2\n"
                             "4|50|0|Dan|1800000002|3\n");
    EXPECT_EQ(Read("pipe/2"), "1|70|0|Ann|1800000001|0\n"
                              "2|50|0|Ben|1800000003|1\n");
    EXPECT_EQ(Read("pipe-get/4"), "4|50|0|Dan|1800000002|3\n");
    EXPECT_EQ(Read("pipe-get/2"), "2|50|0|Ben|1800000003|1\n");
    EXPECT_EQ(Read("pipe-get/1"), "1|70|0|Ann|1800000001|0\n");
}

TEST_P(Conformance, KeepsTheHigherScoreAndAlwaysTakesTheNewName) {
    Add(7, 0, "new player"); // the game registers with score 0
    EXPECT_EQ(Read("pipe-get/7"), "7|0|0|new player|1800000000|0\n");
    now += 10;
    Add(7, 40, "Ann", 5);
    EXPECT_EQ(Read("pipe-get/7"), "7|40|5|Ann|1800000010|0\n");
    now += 10;
    // A lower post changes only the name: score, second number and time stay those of the best.
    Add(7, 12, "Annie", 9);
    EXPECT_EQ(Read("pipe-get/7"), "7|40|5|Annie|1800000010|0\n");
    now += 10;
    // An equal score is no improvement either.
    Add(7, 40, "Ann", 1);
    EXPECT_EQ(Read("pipe-get/7"), "7|40|5|Ann|1800000010|0\n");
    now += 10;
    Add(7, 41, "Ann", 2);
    EXPECT_EQ(Read("pipe-get/7"), "7|41|2|Ann|1800000040|0\n");
}

TEST_P(Conformance, RanksFollowEveryChange) {
    for (int key = 1; key <= 5; ++key) {
        std::string name = "p";
        name += std::to_string(key);
        Add(key, key * 10, name);
    }
    EXPECT_EQ(Read("pipe-get/1"), "1|10|0|p1|1800000000|4\n");
    Add(1, 45, "p1");
    EXPECT_EQ(Read("pipe-get/1"), "1|45|0|p1|1800000000|1\n");
    EXPECT_EQ(Read("pipe-get/4"), "4|40|0|p4|1800000000|2\n");
    EXPECT_EQ(Read("pipe/1"), "5|50|0|p5|1800000000|0\n");
}

TEST_P(Conformance, ListsFollowEveryWriteNamesIncluded) {
    Add(1, 10, "Ann");
    EXPECT_EQ(Read("pipe/10"), "1|10|0|Ann|1800000000|0\n");
    EXPECT_EQ(Read("pipe/10"), "1|10|0|Ann|1800000000|0\n");
    Add(1, 5, "Annie"); // a lower score: only the name changes
    EXPECT_EQ(Read("pipe/10"), "1|10|0|Annie|1800000000|0\n");
    EXPECT_EQ(Read("pipe/"), "1|10|0|Annie|1800000000|0\n");
    Add(2, 20, "Ben");
    EXPECT_EQ(Read("pipe/10"), "2|20|0|Ben|1800000000|0\n1|10|0|Annie|1800000000|1\n");
    EXPECT_EQ(Read("pipe/"), "2|20|0|Ben|1800000000|0\n1|10|0|Annie|1800000000|1\n");
    // Another service on the same storage (another instance behind a load balancer, say) writes.
    Service other(*storage, {{first}, 10'000, 1024, {0, 1}, 0}, [] { return 1'800'000'000; });
    ASSERT_EQ(other.Handle("GET", "/" + first.privateCode + "/add/3/30/0/Cleo", "127.0.0.1").status, 200);
    EXPECT_EQ(Read("pipe/1"), "3|30|0|Cleo|1800000000|0\n");
}

TEST_P(Conformance, ATrustedVersionShowsOwnWritesAtOnceAndOthersAfterItsTime) {
    ServiceSettings settings;
    settings.versionReuseSeconds = 0.05;
    settings.boards = {first};
    settings.writeLimit = {0, 1};
    double steady = 100;
    service = std::make_unique<Service>(
        *storage, settings, [this] { return now; }, [&] { return steady; });
    Add(1, 10, "Ann");
    EXPECT_EQ(Read("pipe/10"), "1|10|0|Ann|1800000000|0\n");
    Add(1, 20, "Ann"); // its own write: shown at once
    EXPECT_EQ(Read("pipe/10"), "1|20|0|Ann|1800000000|0\n");
    Service other(*storage, {{first}, 10'000, 1024, {0, 1}, 0}, [] { return 1'800'000'000; });
    ASSERT_EQ(other.Handle("GET", "/" + first.privateCode + "/add/1/30/0/Ann", "127.0.0.1").status, 200);
    EXPECT_EQ(Read("pipe/10"), "1|20|0|Ann|1800000000|0\n"); // another instance's: not yet
    steady += 0.06;
    EXPECT_EQ(Read("pipe/10"), "1|30|0|Ann|1800000000|0\n");
    EXPECT_EQ(Read("pipe-get/1"), "1|30|0|Ann|1800000000|0\n"); // single entries are always read fresh
}

TEST_P(Conformance, EntriesAndRanksOutliveARestart) {
    for (int key = 1; key <= 6; ++key) {
        Add(key, key % 3, "p");
    }
    const std::string before = Read("pipe/");
    Open();
    Restart({});
    EXPECT_EQ(Read("pipe/"), before);
    EXPECT_EQ(Read("pipe-get/3"), "3|0|0|p|1800000000|4\n");
    Add(3, 7, "top");
    EXPECT_EQ(Read("pipe-get/3"), "3|7|0|top|1800000000|0\n");
    EXPECT_EQ(Read("pipe-get/6"), "6|0|0|p|1800000000|5\n");
}

TEST_P(Conformance, EveryLineEndsWithALineFeedSoTheGameCountsPieces) {
    for (int key = 1; key <= 3; ++key) {
        Add(key, 100 - key, "Player " + std::to_string(key));
    }
    const std::string whole = Read("pipe/");
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole.back(), '\n');
    // The game's next key is the number of pieces between line feeds, empty ones included.
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n') + 1, 4);
    for (const char* path : {"pipe/2", "pipe-get/3"}) {
        const std::string reply = Read(path);
        EXPECT_EQ(reply.back(), '\n') << path;
    }
}

TEST_P(Conformance, NamesArriveCleanWhateverWasSent) {
    Add(1, 5, "José Müller");
    Add(2, 4, "Eve|9|9|Mallory|9|0\nx|1|1|y|1|1");
    Add(3, 3, std::string("\x1b[2J\x01\xff", 6) + "Zoë");
    Add(4, 2, std::string(60, 'w'));
    EXPECT_EQ(Read("pipe/"), "1|5|0|José Müller|1800000000|0\n"
                             "2|4|0|Eve99Mallory90x11y11|1800000000|1\n"
                             "3|3|0|[2JZoë|1800000000|2\n"
                             "4|2|0|" +
                                 std::string(32, 'w') + "|1800000000|3\n");
}

TEST_P(Conformance, ReadsAreCappedAtTheListLimit) {
    ServiceSettings settings;
    settings.maxList = 3;
    Restart(settings);
    for (int key = 1; key <= 5; ++key) {
        Add(key, key, "p");
    }
    for (const char* path : {"pipe/", "pipe/10", "pipe/3"}) {
        const std::string reply = Read(path);
        EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 3) << path;
    }
    EXPECT_EQ(Read("pipe/0"), "");
    EXPECT_EQ(Read("pipe-get/1"), "1|1|0|p|1800000000|4\n"); // a single entry is found past the cap
}

TEST_P(Conformance, BoardsAreSeparate) {
    Add(1, 10, "on first");
    Add(1, 99, "on second", 0, &second);
    EXPECT_EQ(Read("pipe/", first), "1|10|0|on first|1800000000|0\n");
    EXPECT_EQ(Read("pipe/", second), "1|99|0|on second|1800000000|0\n");
    // One board's private code writes to that board only, and reads with it find no board.
    EXPECT_EQ(Get("/" + first.privateCode + "/pipe/").status, 404);
}

TEST_P(Conformance, ConcurrentPostsKeepTheHighestScore) {
    std::vector<std::thread> writers;
    for (int thread = 0; thread < 8; ++thread) {
        writers.emplace_back([this, thread] {
            for (int i = 0; i < 25; ++i) {
                const int score = i * 8 + thread;
                const Reply reply = Get("/" + first.privateCode + "/add/9/" + std::to_string(score) + "/0/w" +
                                        std::to_string(thread));
                EXPECT_EQ(reply.status, 200);
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const std::string entry = Read("pipe-get/9");
    // The name follows whichever post came last; the score is the highest of all.
    EXPECT_TRUE(entry.starts_with("9|199|0|w")) << entry;
}

// A group stores its posts as one post after another would: the first board takes them one at a time, the
// second as one group, and both must end the same.
TEST_P(Conformance, AGroupOfPostsEndsAsThoseSamePostsOneAfterAnother) {
    struct Case {
        const char* what;
        std::vector<Entry> posts;
    };
    const Case cases[] = {
        {"a higher score after a lower one", {Posted(7, 10, "low", 1, 100), Posted(7, 20, "high", 2, 200)}},
        {"a lower score after a higher one", {Posted(7, 20, "high", 2, 200), Posted(7, 10, "low", 1, 300)}},
        {"an equal score is no improvement",
         {Posted(7, 20, "first", 1, 100), Posted(7, 20, "second", 2, 200)}},
        {"a new key, a known key, the new key again",
         {Posted(8, 5, "new", 0, 100), Posted(1, 99, "known", 3, 200), Posted(8, 50, "new again", 4, 300)}},
        {"three to one key, the best in the middle",
         {Posted(9, 1, "a", 1, 100), Posted(9, 90, "b", 2, 200), Posted(9, 30, "c", 3, 300)}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        first = {test::UniqueCode("pub"), test::UniqueCode("priv")};
        second = {test::UniqueCode("pub"), test::UniqueCode("priv")};
        std::vector<Post> group;
        for (const std::string* board : {&first.publicCode, &second.publicCode}) {
            ASSERT_NO_THROW(storage->Add(*board, Posted(1, 40, "known", 0, 50)));
        }
        for (const Entry& post : test.posts) {
            ASSERT_NO_THROW(storage->Add(first.publicCode, post));
            group.push_back({second.publicCode, post});
        }
        EXPECT_EQ(storage->AddAll(group), std::vector<bool>(group.size(), true));
        EXPECT_EQ(storage->Top(second.publicCode, 100), storage->Top(first.publicCode, 100));
        for (const Entry& post : test.posts) {
            EXPECT_EQ(storage->Find(second.publicCode, post.key), storage->Find(first.publicCode, post.key));
        }
        EXPECT_NE(storage->Version(second.publicCode), 0u);
    }
    EXPECT_EQ(storage->AddAll({}), std::vector<bool>());
}

// One group with posts to two boards, in no order of board or key and the same keys on both: each board
// ends as its own posts sent one at a time.
TEST_P(Conformance, AGroupAcrossBoardsEndsAsEachBoardsPostsOneAfterAnother) {
    const Board alone[] = {{test::UniqueCode("pub"), test::UniqueCode("priv")},
                           {test::UniqueCode("pub"), test::UniqueCode("priv")}};
    const Board grouped[] = {{test::UniqueCode("pub"), test::UniqueCode("priv")},
                             {test::UniqueCode("pub"), test::UniqueCode("priv")}};
    const std::pair<int, Entry> posts[] = {
        {1, Posted(5, 30, "b five", 1, 100)},        {0, Posted(5, 10, "a five", 2, 110)},
        {0, Posted(2, 40, "a two", 3, 120)},         {1, Posted(5, 20, "b five lower", 4, 130)},
        {0, Posted(5, 50, "a five higher", 5, 140)}, {1, Posted(2, 60, "b two", 6, 150)},
        {0, Posted(2, 45, "a two higher", 7, 160)},  {1, Posted(1, 5, "b one", 8, 170)},
        {1, Posted(5, 25, "b five again", 9, 180)},
    };
    std::vector<Post> group;
    for (const auto& [board, post] : posts) {
        ASSERT_NO_THROW(storage->Add(alone[board].publicCode, post));
        group.push_back({grouped[board].publicCode, post});
    }
    EXPECT_EQ(storage->AddAll(group), std::vector<bool>(group.size(), true));
    for (int board = 0; board < 2; ++board) {
        SCOPED_TRACE(board);
        EXPECT_EQ(storage->Top(grouped[board].publicCode, 100), storage->Top(alone[board].publicCode, 100));
        for (const std::int64_t key : {1, 2, 5}) {
            EXPECT_EQ(storage->Find(grouped[board].publicCode, key),
                      storage->Find(alone[board].publicCode, key));
        }
    }
}

TEST_P(Conformance, GroupsFromManyThreadsAtOnceStoreEveryPost) {
    constexpr int threads = 8;
    constexpr int groups = 20;
    constexpr int perGroup = 16;
    std::vector<std::thread> writers;
    for (int thread = 0; thread < threads; ++thread) {
        writers.emplace_back([this, thread] {
            for (int g = 0; g < groups; ++g) {
                std::string name = "w";
                name += std::to_string(thread); // not "w" + ...: GCC 12 warns falsely about that
                std::vector<Post> group;
                for (int i = 0; i < perGroup; ++i) {
                    // Each thread its own keys, and one key every thread posts to.
                    const int key = i == 0 ? 1 : 1000 * (thread + 1) + i;
                    const int score = (g * perGroup + i) * threads + thread;
                    group.push_back({first.publicCode, Posted(key, score, name, 0, 0)});
                }
                EXPECT_EQ(storage->AddAll(group), std::vector<bool>(perGroup, true));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(storage->Top(first.publicCode, 10'000).size(), 1u + threads * (perGroup - 1));
    const auto shared = storage->Find(first.publicCode, 1);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->score, ((groups - 1) * perGroup) * threads + threads - 1); // the highest of all
    for (int thread = 0; thread < threads; ++thread) {
        const auto own = storage->Find(first.publicCode, 1000 * (thread + 1) + perGroup - 1);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->score, ((groups - 1) * perGroup + perGroup - 1) * threads + thread);
    }
}

// A post reported stored is there; one that failed is reported failed, never stored. A backend may fail a
// whole group for one bad post, or only that post.
TEST_P(Conformance, AFailingWriteIsReportedAndNoOtherPostIsReportedFalsely) {
    storage->Add(first.publicCode, Posted(1, 10, "before", 0, 0));
    BreakWritesTo(second.publicCode);
    EXPECT_THROW(storage->Add(second.publicCode, Posted(1, 10, "x", 0, 0)), StorageError);
    EXPECT_EQ(storage->AddAll(std::vector<Post>{{second.publicCode, Posted(2, 20, "x", 0, 0)}}),
              std::vector<bool>{false});
    const std::vector<Post> mixed = {{first.publicCode, Posted(1, 30, "good", 0, 0)},
                                     {second.publicCode, Posted(3, 30, "bad", 0, 0)},
                                     {first.publicCode, Posted(4, 40, "good", 0, 0)}};
    const std::vector<bool> stored = storage->AddAll(mixed);
    ASSERT_EQ(stored.size(), mixed.size());
    EXPECT_FALSE(stored[1]);
    EXPECT_EQ(storage->Top(second.publicCode, 10), std::vector<Entry>());
    if (stored[0]) {
        EXPECT_EQ(storage->Find(first.publicCode, 1)->score, 30);
    }
    if (stored[2]) {
        EXPECT_TRUE(storage->Find(first.publicCode, 4));
    }
    // The good board still takes posts, one at a time and in groups.
    storage->Add(first.publicCode, Posted(5, 50, "after", 0, 0));
    EXPECT_EQ(storage->AddAll(std::vector<Post>{{first.publicCode, Posted(6, 60, "after", 0, 0)}}),
              std::vector<bool>{true});
    EXPECT_EQ(storage->Find(first.publicCode, 6)->score, 60);
    EXPECT_EQ(storage->Find(first.publicCode, 5)->score, 50);
}

TEST_P(Conformance, HealthAnswersWhileTheStorageDoes) {
    const Reply reply = Get("/health");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "ok\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, Conformance, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return info.param == Backend::Sqlite ? "Sqlite" : "Redis"; });

} // namespace
} // namespace service
