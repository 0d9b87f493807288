// One suite for every storage backend: whatever the backend, the service answers the same.
#include "service/RedisStorage.h"
#include "service/Service.h"
#include "service/SqliteStorage.h"

#include "platform/services/UrlEscape.h"
#include "tests/platform/services/TempFolder.h"
#include "tests/service/RedisServer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <thread>

namespace service {
namespace {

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

TEST_P(Conformance, HealthAnswersWhileTheStorageDoes) {
    const Reply reply = Get("/health");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "ok\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, Conformance, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return info.param == Backend::Sqlite ? "Sqlite" : "Redis"; });

} // namespace
} // namespace service
