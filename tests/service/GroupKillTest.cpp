// The real executable killed with kill -9 while posts arrive pipelined, many on one connection at once, so
// that the server stores them as groups: every post acknowledged with 200 must be there after a restart.
#include "tests/platform/services/TempFolder.h"
#include "tests/service/RedisServer.h"
#include "tests/service/ServiceProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace service::test {
namespace {

// Starts the server four times on the same storage and kills it each time, so every start after
// the first checks what the kills before it left behind. A fifth start checks the last kill. The
// codes and arguments stay the same throughout, or a restart would look at another board.
void KillWhileGroupsArrive(const std::vector<std::string>& storageArgs) {
    const std::string publicCode = UniqueCode("group-pub");
    const std::string privateCode = UniqueCode("group-priv");
    std::vector<std::string> args = storageArgs;
    args.insert(args.end(),
                {"--board", publicCode + ":" + privateCode, "--access-log", "off", "--write-limit", "0"});

    constexpr int writers = 4;
    constexpr int perBatch = 16; // posts written at once on one connection, each to its own key
    // Per key: the highest score acknowledged, and the highest sent.
    std::vector<std::map<int, std::int64_t>> acknowledged(writers), sent(writers);
    const unsigned seed = std::random_device{}();
    // The seed repeats the delays before the kills, not how the threads interleave.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::int64_t score = 0; // rises from round to round, so every post is a new best

    // The stored score may lie above the acknowledged one, because a post can be stored and its
    // reply lost in the kill. Hence a range and not equality. In round 0 nothing is acknowledged
    // yet and only the connection is tested.
    const auto check = [&](int port) {
        HttpConnection reader(port);
        ASSERT_TRUE(reader.Connected());
        for (int w = 0; w < writers; ++w) {
            for (const auto& [key, best] : acknowledged[w]) {
                const auto reply = reader.Get("/" + publicCode + "/pipe-get/" + std::to_string(key));
                ASSERT_TRUE(reply);
                ASSERT_EQ(reply->status, 200) << "key " << key << " lost: " << reply->body;
                // The score stands between the first two bars: in "17|2000005|0|w|" bar is 2, the
                // next bar is at 10, and the 7 characters from 3 are taken.
                const std::size_t bar = reply->body.find('|');
                const std::int64_t stored =
                    std::stoll(reply->body.substr(bar + 1, reply->body.find('|', bar + 1) - bar - 1));
                EXPECT_GE(stored, best) << "key " << key << " lost an acknowledged post: " << reply->body;
                EXPECT_LE(stored, sent[w][key]) << reply->body;
            }
        }
    };

    for (int round = 0; round < 4; ++round) {
        ServiceProcess process(args);
        ASSERT_NE(process.port(), 0) << process.errors();
        check(process.port());
        std::atomic<bool> killed = false;
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            // Bases lie 1,000,000 apart and a writer adds at most 99,999, so ranges never meet.
            // Writer 0 starts at 1,000,000 in round 0 and at 5,000,000 in round 1.
            score += 1'000'000;
            // w and base are copied because the loop changes them while threads run. Each thread
            // touches only its own element of the two vectors, so these need no lock.
            threads.emplace_back([&, w, base = score] {
                HttpConnection connection(process.port());
                // Bounded: the kill comes long before this many batches.
                for (int batch = 0; batch < 100'000 && !killed && connection.Connected(); ++batch) {
                    std::string requests;
                    std::vector<std::pair<int, std::int64_t>> posts;
                    for (int i = 0; i < perBatch; ++i) {
                        // Writers never share a key: writer 0 has 1 to 16, writer 3 has 49 to 64.
                        const int key = 1 + w * perBatch + i;
                        const std::int64_t posted = base + batch;
                        posts.emplace_back(key, posted);
                        // Noted before the send, so that a post stored without a reply still falls
                        // within the upper bound.
                        sent[w][key] = posted;
                        requests += "GET /" + privateCode + "/add/" + std::to_string(key) + "/" +
                                    std::to_string(posted) + "/0/w HTTP/1.1\r\nHost: test\r\n\r\n";
                    }
                    if (!connection.Send(requests)) {
                        break;
                    }
                    // Replies come in the order of the requests, which is how each is matched to
                    // its post.
                    for (const auto& [key, posted] : posts) {
                        const auto reply = connection.Read();
                        if (!reply) {
                            return;
                        }
                        if (reply->status == 200) {
                            acknowledged[w][key] = posted;
                        }
                    }
                }
            });
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(20, 250)(random)));
        process.Signal(SIGKILL);
        killed = true;
        // 128 + 9 = 137 shows that the signal ended the server, and not an earlier exit.
        EXPECT_EQ(process.Wait(), 128 + SIGKILL);
        // The join must come before the next check reads the maps, and before process and killed
        // go out of scope.
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    ServiceProcess last(args);
    ASSERT_NE(last.port(), 0) << last.errors();
    check(last.port());
    // Without this, a run in which no post was ever acknowledged would pass, as check would have
    // nothing to compare.
    for (int w = 0; w < writers; ++w) {
        EXPECT_FALSE(acknowledged[w].empty()) << "writer " << w << " never got a post through";
    }
}

TEST(GroupKill, KillNineLosesNoAcknowledgedPostOfAGroupSqlite) {
    platform::test::TempFolder folder;
    KillWhileGroupsArrive({"--db", (folder / "boards.db").string()});
}

TEST(GroupKill, KillNineLosesNoAcknowledgedPostOfAGroupRedis) {
    const std::string url = RedisUrl();
    if (url.empty()) {
        GTEST_SKIP() << "Redis backend not tested: " << RedisMissingWhy();
    }
    KillWhileGroupsArrive({"--redis", url});
}

} // namespace
} // namespace service::test
