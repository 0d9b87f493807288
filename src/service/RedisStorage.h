#pragma once

#include "service/Storage.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct redisContext;

namespace service {

// Every board in Redis, so that any number of service instances can share it. A board is two keys:
//   velmora:{PUBLIC}:ranks    sorted set of zero-padded keys, by the negated score (so equal scores fall
//                             back to the key's order, lowest first)
//   velmora:{PUBLIC}:entries  hash from the padded key to "score|extra|time|name"
//   velmora:{PUBLIC}:version  a counter that every write raises
// The braces keep both keys of a board on one Redis Cluster slot. Every operation is one Lua script, so
// it is atomic however many instances write at once; several posts at once go as one script call per
// board, all in one pipelined round trip. Connections are pooled; a broken one is dropped and the operation
// tried once more on a fresh one. Connecting and every command time out after 2 s.
//
// A thread waiting for a reply polls its socket for up to `replyPoll` before it sleeps. Redis runs on
// one thread, and waking a sleeping reader costs that thread more than a small script does, so under
// load the polling lets one Redis store many more posts, at the price of the waiting threads' own
// processor time.
class RedisStorage : public Storage {
  public:
    static constexpr std::chrono::microseconds defaultReplyPoll{500};

    // url: redis://[:PASSWORD@]HOST[:PORT][/DB] or unix:///PATH. Throws StorageError when Redis can't be
    // reached.
    explicit RedisStorage(const std::string& url, std::chrono::microseconds replyPoll = defaultReplyPoll);
    ~RedisStorage() override;
    RedisStorage(const RedisStorage&) = delete;
    RedisStorage& operator=(const RedisStorage&) = delete;

    void Add(const std::string& board, const Entry& posted) override;
    std::vector<bool> AddAll(std::span<const Post> posts) override;
    std::vector<Entry> Top(const std::string& board, std::size_t limit) override;
    std::optional<Entry> Find(const std::string& board, std::int64_t key) override;
    std::uint64_t Version(const std::string& board) override;
    bool Healthy() override;

  private:
    struct Reply;
    struct Address {
        std::string host;
        int port = 6379;
        std::string socketPath;
        std::string password;
        int database = 0;
    };

    redisContext* Connect();
    redisContext* Borrow();
    void Return(redisContext* context);
    Reply Run(const std::vector<std::string>& command);
    // Sends what the context holds and polls until a reply starts to come or replyPoll has passed.
    void AwaitReply(redisContext* context) const;
    Reply Script(int which, int keys, const std::vector<std::string>& keysAndArgs);

    Address address;
    std::chrono::microseconds replyPoll;
    std::string hashes[4]; // SHA-1 of each script, as Redis names it
    std::mutex poolLock;
    std::vector<redisContext*> pool;
};

} // namespace service
