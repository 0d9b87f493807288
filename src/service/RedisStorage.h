#pragma once

#include "service/Storage.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
// tried once more on a fresh one.
//
// Time-outs: everything an operation does (connecting, sending, every reply, a second try) must be done
// within 2 s of when the oldest request it serves arrived (RequestArrival). An operation that failed
// only after a second or more found Redis stalled (stopped, swamped): from then on every operation fails
// at once, on every thread, while a thread of its own pings Redis until it answers again.
//
// A thread waiting for a reply polls its socket for up to `replyPoll` before it sleeps. Redis runs on
// one thread, and waking a sleeping reader costs that thread more than a small script does, so under
// load the polling lets one Redis store many more posts, at the price of the waiting threads' own
// processor time. It pays only while replies come within the poll: when most of the last waits outlasted
// it (processors shared with other work, a Redis far away or swamped), the polling only takes processor
// time from those who would send or answer the replies, so waits sleep at once for a while.
class RedisStorage : public Storage {
  public:
    static constexpr std::chrono::microseconds defaultReplyPoll{500};
    static constexpr std::chrono::milliseconds timeout{2000};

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
    using Clock = std::chrono::steady_clock;
    struct Reply;
    struct Address {
        std::string host;
        int port = 6379;
        std::string socketPath;
        std::string password;
        int database = 0;
    };
    enum class Wait { Done, Broken, TimedOut };

    // When the operation starting now must be done; throws while Redis is stalled or when the requests
    // it serves are already past their time-out.
    Clock::time_point Deadline() const;
    redisContext* Connect(Clock::time_point deadline);
    redisContext* Borrow(Clock::time_point deadline);
    void Return(redisContext* context);
    Reply Run(const std::vector<std::string>& command);
    // Sends what the context holds.
    Wait Flush(redisContext* context, Clock::time_point deadline) const;
    // Reads the next reply into `reply`, polling for up to replyPoll before it sleeps.
    Wait Next(redisContext* context, Clock::time_point deadline, void** reply) const;
    // Counts a polled wait, and pauses the polling when most of the last ones outlasted it.
    void Polled(bool outlasted) const;
    Reply Script(int which, int keys, const std::vector<std::string>& keysAndArgs);
    // An operation that started at `started` failed: slowly enough, that means Redis is stalled.
    void Failed(Clock::time_point started);
    // The stall watcher's thread: pings Redis while it is stalled, until it answers.
    void Watch();
    bool Pings();

    Address address;
    std::chrono::microseconds replyPoll;
    // Polled waits since the last look and those that outlasted the poll, shared by the threads (a near
    // count is enough); no polling before this steady-clock time.
    mutable std::atomic<std::uint32_t> pollWaits = 0;
    mutable std::atomic<std::uint32_t> pollOutlasted = 0;
    mutable std::atomic<Clock::rep> pollPausedUntil = 0;
    std::string hashes[4]; // SHA-1 of each script, as Redis names it
    std::mutex poolLock;
    std::vector<redisContext*> pool;

    std::atomic<bool> stalled = false;
    std::mutex watchLock;
    std::condition_variable watchWake;
    bool stopping = false; // under watchLock
    std::thread watcher;
};

} // namespace service
