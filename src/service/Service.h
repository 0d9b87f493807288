#pragma once

#include "service/CodeRedactor.h"
#include "service/RateLimiter.h"
#include "service/Storage.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace service {

// A board: reads name it by its public code, writes by its private code.
struct Board {
    std::string publicCode;
    std::string privateCode;
};

struct ServiceSettings {
    std::vector<Board> boards;
    // Entries in a whole-list reply, and the most a top-entries read returns. The game's HTTP client takes
    // replies of up to 1 MiB, which holds about this many lines of typical names.
    std::size_t maxList = 10'000;
    // Bytes of a request's address (path and query).
    std::size_t maxTarget = 1024;
    // Writes per address, wrong codes included, so the private code can't be guessed at speed.
    RateLimit writeLimit;
    // How long a board's version, once read, is trusted before a list reply is served from the cache
    // again. 0: read it for every list (right when reading it is cheap, as in the SQLite index). With
    // Redis a short time spares most list reads a round trip; this service's own writes still show at
    // once, another instance's within that time.
    double versionReuseSeconds = 0;
};

struct Reply {
    int status = 200;
    std::string body;
    int retryAfter = 0;          // seconds, with status 429
    const char* allow = nullptr; // with status 405: the methods the address takes ("GET, HEAD" if none)
};

// Why a board list is unusable, or "" when it is fine: codes are 1 to 64 letters, digits, "-" or "_",
// all different, and none is "health".
std::string CheckBoards(const std::vector<Board>& boards);

// Compares two secrets in time that depends on their lengths only, never on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

// The leaderboard's routes, free of any HTTP library:
//   GET /health                                   "ok" while the storage answers
//   GET /PUBLIC/pipe/                             the whole board, in rank order
//   GET /PUBLIC/pipe/N                            the first N entries
//   GET /PUBLIC/pipe-get/KEY                      the entry of KEY, or 404 with an empty body
//   GET /PRIVATE/add/KEY/SCORE/N/NAME             stores a post; "ok"
// Errors are one line "error: why" with a 4xx or 5xx status. Thread-safe.
class Service {
  public:
    using Clock = std::function<std::int64_t()>; // Unix time in seconds
    using SteadyClock = std::function<double()>; // seconds, for the rate limit

    Service(Storage& storage, ServiceSettings settings, Clock clock = {}, SteadyClock steady = {});

    // One request: `target` is its address as sent (still escaped); `client` the address the rate limit
    // counts; `connection` the connection it came on. The requests of one connection keep their order;
    // those of different connections were under way at once, so either may go first.
    // `arrived`: when it was read (max: now), from which the storage's time-outs count.
    struct Request {
        std::string_view method;
        std::string_view target;
        std::string_view client;
        std::uint64_t connection = 0;
        std::chrono::steady_clock::time_point arrived = std::chrono::steady_clock::time_point::max();
    };

    Reply Handle(std::string_view method, std::string_view target, const std::string& client);

    // Answers several requests as Handle would one after another, but stores all their valid posts with
    // one Storage::AddAll, so that a group of posts costs about what one does: a read from another
    // connection doesn't wait for them, a read of their board from the same connection stores them first.
    // It returns once every answered post is stored; a post the storage did not take is answered 503.
    std::vector<Reply> HandleAll(std::span<const Request> requests);

    std::size_t MaxTarget() const { return settings.maxTarget; }

    // The address as it may be written to a log: every part that holds or nearly holds a private code,
    // wherever it stands, and a first segment that is not a public code are masked, over-long addresses
    // are cut and bytes outside printable ASCII are escaped.
    std::string LoggedTarget(std::string_view target) const;
    // The method as it may be written to a log (one could be sent a private code as its method).
    std::string LoggedMethod(std::string_view method) const;

  private:
    // The posts of a HandleAll that wait for their AddAll, with the replies they answer.
    struct PendingPosts {
        std::vector<Post> posts;
        std::vector<std::size_t> replies;       // the index of each one's reply
        std::vector<std::uint64_t> connections; // the connection each one came on
    };

    Reply Route(const Request& request, PendingPosts& pending, std::vector<Reply>& replies);
    void StorePending(PendingPosts& pending, std::vector<Reply>& replies);
    Reply Read(const std::string& board, const std::vector<std::string_view>& segments);
    // A valid post becomes `post` and the reply is empty with status 0; anything else is answered.
    Reply Write(const std::vector<std::string_view>& segments, std::string_view client, Post& post);
    const Board* FindWriter(std::string_view privateCode) const;
    // Writes a storage failure to stderr, one line a second at most: a storage that is down fails every
    // request, and a line for each would cost more than the fast refusal.
    void Report(const StorageError& error);
    std::string List(const std::string& board, std::size_t limit);
    std::uint64_t Version(const std::string& board);

    Storage& storage;
    ServiceSettings settings;
    Clock clock;
    SteadyClock steady;
    RateLimiter limiter;
    std::unordered_map<std::string, std::size_t> byPublicCode;
    CodeRedactor redactor;

    // List replies by board and length, reused while the board's version stays the same.
    struct CachedList {
        std::uint64_t version = 0;
        std::string body;
    };
    struct KnownVersion {
        std::uint64_t version = 0;
        double read = 0; // steady clock
    };
    std::mutex reportLock;
    double lastReport = -1e300; // steady clock
    long long unreported = 0;   // failures since the last line
    std::shared_mutex cacheLock;
    std::unordered_map<std::string, CachedList> lists;
    std::unordered_map<std::string, KnownVersion> versions;
};

} // namespace service
