// What only the Redis backend meets: a Redis that forgets its scripts or drops its connections between
// two groups of posts.
#include "service/RedisStorage.h"

#include "tests/service/RedisServer.h"

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <memory>
#include <string>
#include <vector>

namespace service {
namespace {

// A command on a connection of the test's own, which Redis keeps (CLIENT KILL skips its caller).
void Command(const char* command) {
    const std::string url = test::RedisUrl(); // redis://HOST:PORT
    const std::size_t colon = url.rfind(':');
    redisContext* redis = redisConnect(url.substr(8, colon - 8).c_str(), std::stoi(url.substr(colon + 1)));
    ASSERT_TRUE(redis != nullptr && redis->err == 0) << url;
    auto* reply = static_cast<redisReply*>(redisCommand(redis, command));
    ASSERT_NE(reply, nullptr);
    EXPECT_NE(reply->type, REDIS_REPLY_ERROR) << command << ": " << reply->str;
    freeReplyObject(reply);
    redisFree(redis);
}

TEST(RedisStorage, GroupsAreStoredWholeAfterRedisForgetsItsScriptsOrDropsItsConnections) {
    if (test::RedisUrl().empty()) {
        GTEST_SKIP() << "Redis backend not tested: " << test::RedisMissingWhy();
    }
    RedisStorage storage(test::RedisUrl());
    for (const char* what : {"SCRIPT FLUSH", "CLIENT KILL TYPE normal"}) {
        SCOPED_TRACE(what);
        const std::string boards[] = {test::UniqueCode("one"), test::UniqueCode("two")};
        // Warm the pool, so the group meets a connection from before the change.
        ASSERT_TRUE(storage.Healthy());
        Command(what);
        // More posts than one script call takes, to two boards, one key of each posted twice.
        std::vector<Post> group;
        for (int i = 1; i <= 150; ++i) {
            Entry entry;
            entry.key = i % 100 + 1;
            entry.score = i;
            entry.name = "p";
            entry.name += std::to_string(i); // not "p" + ...: GCC 12 warns falsely about that
            group.push_back({boards[i % 2], entry});
        }
        EXPECT_EQ(storage.AddAll(group), std::vector<bool>(group.size(), true));
        for (const std::string& board : boards) {
            const std::vector<Entry> entries = storage.Top(board, 1000);
            EXPECT_EQ(entries.size(), 50u) << board;
        }
        // Key 50 took 49 (first board) and 149 (the same board): the later, higher post wins.
        const auto twice = storage.Find(boards[1], 50);
        ASSERT_TRUE(twice);
        EXPECT_EQ(twice->score, 149);
        EXPECT_EQ(twice->name, "p149");
    }
}

} // namespace
} // namespace service
