/*
 * Keeps leaderboards in Redis: per board, a sorted set ranks padded keys by negated score, so rank
 * 0 is the highest, a hash holds the packed rows, and a counter moves with each post. Lua scripts
 * do the reads and writes that touch both, so no other command sees them half changed. A call
 * takes a deadline, borrows a pooled connection, sends, waits for the reply and gives the
 * connection back, or frees it when it broke or timed out. A call that fails after a long wait
 * sets `stalled`, which makes later calls fail at once. A watcher thread then pings Redis over
 * connections of its own and clears the flag when it gets an answer.
 */
#include "service/RedisStorage.h"

#include "service/RequestArrival.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <poll.h>
#include <sys/time.h>
#include <unordered_map>
#include <utility>

namespace service {

namespace {

// Stores a post: keeps the higher score with its second number and time, always takes the name.
// KEYS: ranks, entries, version. ARGV: padded key, score, extra, time, name.
constexpr const char* addScript = R"(
redis.call('INCR', KEYS[3])
local old = redis.call('HGET', KEYS[2], ARGV[1])
local score = tonumber(ARGV[2])
if old then
  local s, e, t = string.match(old, '^(%d+)|(%d+)|(%d+)|')
  if tonumber(s) >= score then
    redis.call('HSET', KEYS[2], ARGV[1], s .. '|' .. e .. '|' .. t .. '|' .. ARGV[5])
    return 0
  end
end
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2] .. '|' .. ARGV[3] .. '|' .. ARGV[4] .. '|' .. ARGV[5])
redis.call('ZADD', KEYS[1], -score, ARGV[1])
return 1
)";

// Stores several posts to one board in order, each as the script above would, and returns how many.
// KEYS: ranks, entries, version. ARGV: five per post, as above. One HMGET reads every key's row before the
// group, the posts are played through in order on those rows, and one HSET and one ZADD write how the
// group leaves them: three commands for the group in place of two or three for each post.
constexpr const char* addAllScript = R"(
local count = #ARGV / 5
redis.call('INCRBY', KEYS[3], count)
local keys = {}
for n = 1, count do keys[n] = ARGV[n * 5 - 4] end
local before = redis.call('HMGET', KEYS[2], unpack(keys))
local rows, ranks, order = {}, {}, {}
for n = 1, count do
  local i = n * 5 - 4
  local key, score, name = ARGV[i], tonumber(ARGV[i + 1]), ARGV[i + 4]
  local old = rows[key]
  if old == nil then
    old = before[n]
    order[#order + 1] = key
  end
  local kept = false
  if old then
    local s, e, t = string.match(old, '^(%d+)|(%d+)|(%d+)|')
    if tonumber(s) >= score then
      rows[key] = s .. '|' .. e .. '|' .. t .. '|' .. name
      kept = true
    end
  end
  if not kept then
    rows[key] = ARGV[i + 1] .. '|' .. ARGV[i + 2] .. '|' .. ARGV[i + 3] .. '|' .. name
    ranks[key] = -score
  end
end
local fields, ranked = {}, {}
for _, key in ipairs(order) do
  fields[#fields + 1] = key
  fields[#fields + 1] = rows[key]
  if ranks[key] then
    ranked[#ranked + 1] = ranks[key]
    ranked[#ranked + 1] = key
  end
end
redis.call('HSET', KEYS[2], unpack(fields))
if #ranked > 0 then redis.call('ZADD', KEYS[1], unpack(ranked)) end
return count
)";

// The first ARGV[1] entries as a flat list: padded key, packed entry, ... HMGET goes in chunks, since Lua's
// unpack can't spread thousands of values.
constexpr const char* topScript = R"(
local members = redis.call('ZRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1)
local out = {}
for i = 1, #members, 500 do
  local chunk = {}
  for j = i, math.min(i + 499, #members) do chunk[#chunk + 1] = members[j] end
  local values = redis.call('HMGET', KEYS[2], unpack(chunk))
  for j = 1, #chunk do
    out[#out + 1] = chunk[j]
    out[#out + 1] = values[j] or ''
  end
end
return out
)";

// The packed entry of ARGV[1] and its rank, or nil.
constexpr const char* findScript = R"(
local value = redis.call('HGET', KEYS[2], ARGV[1])
if not value then return false end
return {value, redis.call('ZRANK', KEYS[1], ARGV[1])}
)";

// The order must match the enum below: the constructor loads the scripts by index and keeps each
// hash under the same index, which is how EVALSHA and its EVAL fallback find the same script.
constexpr const char* scripts[] = {addScript, topScript, findScript, addAllScript};
enum { addSlot, topSlot, findSlot, addAllSlot };

// The most posts one script call stores: Redis runs one command at a time, so a long script would hold
// back every other instance's requests.
constexpr std::size_t postsPerCall = 64;

// What is left until the deadline, at least a millisecond, for hiredis's blocking calls.
timeval Left(std::chrono::steady_clock::time_point deadline) {
    // The floor of a millisecond matters because a socket time-out of zero means waiting without
    // end, and a negative one is invalid. A deadline already past therefore still gives a short
    // wait.
    const auto left = std::max<long long>(1000, std::chrono::duration_cast<std::chrono::microseconds>(
                                                    deadline - std::chrono::steady_clock::now())
                                                    .count());
    // Splits microseconds into the two fields: 1,250,000 left becomes 1 second and 250,000
    // microseconds.
    return {static_cast<time_t>(left / 1'000'000), static_cast<suseconds_t>(left % 1'000'000)};
}

// Redis orders members of equal score by their bytes, so zero padding makes ties fall in numeric
// order of key: 9 becomes 0000000009 and sorts before 0000000010, while plain "9" would sort after
// "10". This holds for non-negative keys of up to ten digits. The text is also the field name in
// the entries hash, so each read and write must pad alike.
std::string Padded(std::int64_t key) {
    char text[24];
    std::snprintf(text, sizeof text, "%010lld", static_cast<long long>(key));
    return text;
}

// The braces are a Redis Cluster hash tag: only the part inside them picks the slot, so a board's
// three keys land on one node, as a script that uses several keys needs there.
std::string RanksKey(const std::string& board) {
    return "velmora:{" + board + "}:ranks";
}

std::string EntriesKey(const std::string& board) {
    return "velmora:{" + board + "}:entries";
}

std::string VersionKey(const std::string& board) {
    return "velmora:{" + board + "}:version";
}

// Takes one number and its '|' off the front of the text: "120|7|50|Ann" gives 120 and leaves
// "7|50|Ann". The end is checked before the separator is looked at, so a text that stops after the
// digits fails without a read past it. On failure the text keeps its start.
bool ReadNumber(std::string_view& text, std::int64_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr == text.data() + text.size() || *result.ptr != '|') {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()) + 1);
    return true;
}

// "score|extra|time|name" into the entry.
void Unpack(std::string_view packed, Entry& entry) {
    // Only the first three separators are consumed and the rest is the name, so a name may itself
    // contain '|'.
    if (!ReadNumber(packed, entry.score) || !ReadNumber(packed, entry.extra) ||
        !ReadNumber(packed, entry.time)) {
        throw StorageError("Redis: a stored entry is malformed");
    }
    entry.name = std::string(packed);
}

// The inverse of Padded: leading zeros don't matter in base ten, so "0000000042" gives 42. Text
// that isn't a number gives 0.
std::int64_t ParseKey(std::string_view padded) {
    std::int64_t key = 0;
    std::from_chars(padded.data(), padded.data() + padded.size(), key);
    return key;
}

} // namespace

// Owns one hiredis reply and frees it at the end of its scope. A reply is separate from the
// connection it came over, so it may outlive that connection's return or release.
struct RedisStorage::Reply {
    explicit Reply(redisReply* reply) : reply(reply) {}
    ~Reply() { freeReplyObject(reply); }
    // The source is left with null, which freeReplyObject ignores, so the reply is freed once.
    Reply(Reply&& other) noexcept : reply(other.reply) { other.reply = nullptr; }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    // Swapping hands the old reply to the source, whose destructor frees it. When Script runs a
    // command again, the NOSCRIPT reply goes away with the temporary.
    Reply& operator=(Reply&& other) noexcept {
        std::swap(reply, other.reply);
        return *this;
    }

    redisReply* operator->() const { return reply; }
    redisReply* reply;
};

RedisStorage::RedisStorage(const std::string& url, std::chrono::microseconds replyPoll)
    : replyPoll(replyPoll) {
    std::string rest;
    if (url.starts_with("unix://")) {
        address.socketPath = url.substr(7);
    } else {
        rest = url.substr(8); // after redis://
        // The last '@' ends the credentials, so a password may contain '@' or '/'. Within them the
        // first ':' ends the user name, which is dropped; without a ':' the whole part is the
        // password.
        if (const std::size_t at = rest.rfind('@'); at != std::string::npos) {
            const std::string credentials = rest.substr(0, at);
            const std::size_t colon = credentials.find(':');
            address.password = colon == std::string::npos ? credentials : credentials.substr(colon + 1);
            rest = rest.substr(at + 1);
        }
        if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
            const std::string db = rest.substr(slash + 1);
            // An address that ends in a bare slash keeps the default database.
            if (!db.empty() &&
                std::from_chars(db.data(), db.data() + db.size(), address.database).ec != std::errc()) {
                throw StorageError("Redis: the database in the address is not a number");
            }
            rest = rest.substr(0, slash);
        }
        // A bracketed IPv6 host without a port ends in ']', and its colons must not be taken for
        // the port's. "[::1]:6380" gives port 6380 and leaves "[::1]", whose brackets are stripped
        // below, since the connect call wants the bare address.
        if (const std::size_t colon = rest.rfind(':'); colon != std::string::npos && rest.back() != ']') {
            const std::string port = rest.substr(colon + 1);
            if (std::from_chars(port.data(), port.data() + port.size(), address.port).ec != std::errc()) {
                throw StorageError("Redis: the port in the address is not a number");
            }
            rest = rest.substr(0, colon);
        }
        if (rest.size() > 2 && rest.front() == '[' && rest.back() == ']') {
            rest = rest.substr(1, rest.size() - 2);
        }
        address.host = rest.empty() ? "127.0.0.1" : rest;
    }
    // Puts the first connection in the pool, where the script loads below pick it up.
    Return(Connect(Clock::now() + timeout));
    for (std::size_t which = 0; which < std::size(scripts); ++which) {
        const Reply reply = Run({"SCRIPT", "LOAD", scripts[which]});
        if (reply->type != REDIS_REPLY_STRING) {
            throw StorageError("Redis: SCRIPT LOAD failed");
        }
        // Redis answers SCRIPT LOAD with the hash that EVALSHA expects.
        hashes[which] = std::string(reply->str, reply->len);
    }
    // Started last: if a step above throws, the destructor doesn't run, and destroying a thread
    // that is still joinable would end the process.
    watcher = std::thread([this] { Watch(); });
}

// No other call may be running by now. The watcher is joined before the members it uses go away;
// if it is in the middle of a ping, the join waits for that to finish.
RedisStorage::~RedisStorage() {
    {
        // Setting the flag under the lock keeps the watcher from checking it just before the
        // change and then sleeping through the wake-up.
        std::lock_guard lock(watchLock);
        stopping = true;
    }
    watchWake.notify_all();
    if (watcher.joinable()) {
        watcher.join();
    }
    for (redisContext* context : pool) {
        redisFree(context);
    }
}

// Gives the moment by which a storage call must be done, or throws before a connection is touched.
// Time runs from RequestArrival::Oldest, not from this call: if the time-out were 1000 ms and that
// moment 300 ms ago, 700 ms would be left.
RedisStorage::Clock::time_point RedisStorage::Deadline() const {
    if (stalled) {
        throw StorageError("Redis stopped answering: refused at once until it answers again");
    }
    const Clock::time_point deadline = RequestArrival::Oldest() + timeout;
    if (Clock::now() >= deadline) {
        throw StorageError("Redis: the request waited past its time-out before Redis was asked");
    }
    return deadline;
}

// Opens a connection and makes it ready for commands, password first and then database. The caller
// owns the result; on failure the context is freed here and StorageError thrown.
redisContext* RedisStorage::Connect(Clock::time_point deadline) {
    redisContext* context = address.socketPath.empty()
                                ? redisConnectWithTimeout(address.host.c_str(), address.port, Left(deadline))
                                : redisConnectUnixWithTimeout(address.socketPath.c_str(), Left(deadline));
    if (context == nullptr || context->err != 0) {
        // Copied into a string before the context is freed, since errstr lives inside it.
        const std::string why = context != nullptr ? context->errstr : "out of memory";
        redisFree(context);
        throw StorageError("Redis: cannot connect: " + why);
    }
    // Bounds the blocking set-up commands below, which don't go through Flush and Next.
    redisSetTimeout(context, Left(deadline));
    const auto setUp = [&](std::vector<std::string> command) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& part : command) {
            argv.push_back(part.data());
            lengths.push_back(part.size());
        }
        Reply reply(static_cast<redisReply*>(
            redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
        // A null reply means the connection failed and the reason is in the context; an error
        // reply carries its own text. The message names only the command, so the password isn't
        // put into it.
        if (reply.reply == nullptr || reply->type == REDIS_REPLY_ERROR) {
            const std::string why = reply.reply != nullptr ? reply->str : context->errstr;
            redisFree(context);
            throw StorageError("Redis: " + command[0] + " failed: " + why);
        }
    };
    if (!address.password.empty()) {
        setUp({"AUTH", address.password});
    }
    // A new connection starts on database 0, so that one needs no SELECT.
    if (address.database != 0) {
        setUp({"SELECT", std::to_string(address.database)});
    }
    return context;
}

// The caller must end with either Return or redisFree. The connection returned last is taken
// first. The pool lock is dropped before connecting, so a slow connect doesn't hold up threads
// that could use or return a pooled connection.
redisContext* RedisStorage::Borrow(Clock::time_point deadline) {
    {
        std::lock_guard lock(poolLock);
        if (!pool.empty()) {
            redisContext* context = pool.back();
            pool.pop_back();
            return context;
        }
    }
    return Connect(deadline);
}

// Only a connection whose replies have all been read may come back; otherwise the next borrower
// would take a leftover reply for its own. The pool has no cap, so it can grow to as many
// connections as were in use at once.
void RedisStorage::Return(redisContext* context) {
    std::lock_guard lock(poolLock);
    pool.push_back(context);
}

// Sends what has been queued on the connection; `sent` turns non-zero once the output buffer is
// empty.
RedisStorage::Wait RedisStorage::Flush(redisContext* context, Clock::time_point deadline) const {
    // A blocking send may wait for a full socket, but never past the deadline.
    redisSetTimeout(context, Left(deadline));
    int sent = 0;
    while (sent == 0) {
        if (redisBufferWrite(context, &sent) != REDIS_OK) {
            // hiredis reports a send time-out as an error like any other, so the clock tells them
            // apart: a failure within 10 ms of the deadline, or past it, counts as a time-out, and
            // an earlier one as a broken connection, which callers may try again.
            return Clock::now() + std::chrono::milliseconds(10) >= deadline ? Wait::TimedOut : Wait::Broken;
        }
    }
    return Wait::Done;
}

// Reads one reply, first from what the reader already holds, as one read may bring in several
// pipelined replies. Otherwise it polls without sleeping for up to replyPoll, which spares a
// thread wake-up when Redis answers quickly, and then sleeps until the deadline. The caller owns
// the reply, which stays null unless Done is returned.
RedisStorage::Wait RedisStorage::Next(redisContext* context, Clock::time_point deadline, void** reply) const {
    *reply = nullptr;
    const Clock::time_point start = Clock::now();
    // A replyPoll of zero turns the spinning off, and Polled can pause it for a while. The wait
    // then makes one check and goes to sleep.
    const bool polling = replyPoll.count() > 0 &&
                         start.time_since_epoch().count() >= pollPausedUntil.load(std::memory_order_relaxed);
    const Clock::time_point spinUntil = polling ? start + replyPoll : start;
    bool waited = false; // a reply already read counts for no poll
    bool outlasted = false;
    while (true) {
        // Success with a null reply means that no complete reply has arrived yet.
        if (redisGetReplyFromReader(context, reply) != REDIS_OK) {
            return Wait::Broken;
        }
        if (*reply != nullptr) {
            if (polling && waited) {
                Polled(outlasted);
            }
            return Wait::Done;
        }
        pollfd socket{context->fd, POLLIN, 0};
        int ready = 0;
        waited = true;
        // The spin limit counts from the start of the call, so a reply that arrives in pieces
        // doesn't get a new spin for each piece.
        while ((ready = poll(&socket, 1, 0)) == 0 && Clock::now() < spinUntil) {
        }
        if (ready == 0) {
            outlasted = true;
            // Rounded up, so that 0.4 ms left sleeps 1 ms; rounded down it would be 0 and count as
            // a time-out too early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || (ready = poll(&socket, 1, static_cast<int>(left))) == 0) {
                return Wait::TimedOut;
            }
        }
        if (ready < 0) {
            // A signal interrupted the poll, which says nothing about the connection: look again.
            if (errno == EINTR) {
                continue;
            }
            return Wait::Broken;
        }
        // May bring only part of a reply, so the loop goes back to the reader, and waits again if
        // it needs more.
        if (redisBufferRead(context) != REDIS_OK) {
            return Wait::Broken;
        }
    }
}

// Judges whether spinning pays. After 64 waits the counts start over, and if more than half
// outlasted the spin, spinning pauses for a second: 33 of 64 pause it, 32 don't. Threads share the
// counts with relaxed order and may mix their looks a little, which only shifts when a pause
// begins.
void RedisStorage::Polled(bool outlasted) const {
    constexpr std::uint32_t looked = 64; // waits per look
    constexpr auto pause = std::chrono::seconds(1);
    const std::uint32_t outlastedSoFar = outlasted ? pollOutlasted.fetch_add(1, std::memory_order_relaxed) + 1
                                                   : pollOutlasted.load(std::memory_order_relaxed);
    if (pollWaits.fetch_add(1, std::memory_order_relaxed) + 1 < looked) {
        return;
    }
    pollWaits.store(0, std::memory_order_relaxed);
    pollOutlasted.store(0, std::memory_order_relaxed);
    if (outlastedSoFar > looked / 2) {
        pollPausedUntil.store((Clock::now() + pause).time_since_epoch().count(), std::memory_order_relaxed);
    }
}

// Called when a call has given up. `started` is when that call began, not when its request
// arrived, so a call that had little time left doesn't condemn Redis: if the time-out were 1000
// ms, a failure after 400 ms would change nothing and one after 600 ms would set `stalled`. The
// exchange lets one thread alone report the change.
void RedisStorage::Failed(Clock::time_point started) {
    // A refused connection fails at once; only a Redis that holds its answers back makes one wait this
    // long.
    if (Clock::now() - started < timeout / 2 || stalled.exchange(true)) {
        return;
    }
    std::fprintf(stderr,
                 "velmora-leaderboard: Redis did not answer in time: every request that needs it is refused "
                 "at once until it answers again\n");
    // The watcher holds this lock from checking `stalled` until it sleeps, so taking it here means
    // the wake-up can't fall between the two.
    std::lock_guard lock(watchLock);
    watchWake.notify_all();
}

// The watcher thread's loop: it sleeps while Redis answers and pings while it doesn't. Nothing
// else here clears `stalled`, so without this thread the refusals would never end.
void RedisStorage::Watch() {
    std::unique_lock lock(watchLock);
    while (!stopping) {
        if (!stalled) {
            watchWake.wait(lock, [this] { return stopping || stalled; });
            continue;
        }
        // The ping can take the whole time-out, and Failed and the destructor need this lock
        // meanwhile.
        lock.unlock();
        const bool answers = Pings();
        lock.lock();
        if (answers) {
            stalled = false;
            std::fprintf(stderr, "velmora-leaderboard: Redis answers again\n");
        } else {
            // A pause between pings, so that a Redis that refuses at once isn't asked in a tight
            // loop; stopping cuts it short.
            watchWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping; });
        }
    }
}

// Uses a fresh connection and a deadline of its own, because Deadline, and so Run, refuses while
// `stalled` is set.
bool RedisStorage::Pings() {
    const Clock::time_point deadline = Clock::now() + timeout;
    redisContext* context = nullptr;
    try {
        context = Connect(deadline);
    } catch (const StorageError&) {
        return false;
    }
    const char* ping[] = {"PING"};
    const std::size_t length[] = {4};
    void* raw = nullptr;
    const bool answered = redisAppendCommandArgv(context, 1, ping, length) == REDIS_OK &&
                          Flush(context, deadline) == Wait::Done &&
                          Next(context, deadline, &raw) == Wait::Done;
    const Reply reply(static_cast<redisReply*>(raw));
    redisFree(context);
    // The reply is null when no answer came, so `answered` has to be tested first.
    return answered && reply->type == REDIS_REPLY_STATUS;
}

// Sends one command and returns its reply, or throws StorageError. An error that Redis itself
// answers is returned as a reply, not thrown, so callers must check the type.
RedisStorage::Reply RedisStorage::Run(const std::vector<std::string>& command) {
    const Clock::time_point started = Clock::now();
    const Clock::time_point deadline = Deadline();
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& part : command) {
        argv.push_back(part.data());
        lengths.push_back(part.size());
    }
    std::string why;
    // A pooled connection may have been closed by Redis (a restart, an idle time-out): one more try on a
    // fresh connection, within the same time. Every operation here may safely run twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        redisContext* context = nullptr;
        try {
            context = Borrow(deadline);
        } catch (const StorageError& e) {
            // Without a connection there is nothing to send on, and the reason is kept for the
            // exception below.
            why = e.what();
            break;
        }
        void* raw = nullptr;
        Wait waited = Wait::Broken;
        if (redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()) ==
            REDIS_OK) {
            waited = Flush(context, deadline);
            if (waited == Wait::Done) {
                waited = Next(context, deadline, &raw);
            }
        }
        if (waited == Wait::Done) {
            Return(context);
            return Reply(static_cast<redisReply*>(raw));
        }
        // A connection that timed out may still get the late reply: it is never used again.
        why = waited == Wait::TimedOut ? "no answer in time" : context->errstr;
        redisFree(context);
        // The time is used up, so a second try has nothing left to run in.
        if (waited == Wait::TimedOut) {
            break;
        }
    }
    Failed(started);
    // Messages from Connect already begin with "Redis", so the prefix isn't doubled.
    throw StorageError(why.starts_with("Redis") ? why : "Redis: " + why);
}

// Runs a loaded script; the first `keys` strings become KEYS and the rest ARGV. The returned reply
// is never an error, as those are thrown here.
RedisStorage::Reply RedisStorage::Script(int which, int keys, const std::vector<std::string>& keysAndArgs) {
    // By hash, so the script's text isn't sent each time; a Redis that has forgotten it (restarted,
    // SCRIPT FLUSH) answers NOSCRIPT, and EVAL runs it from its text and caches it again.
    std::vector<std::string> command = {"EVALSHA", hashes[which], std::to_string(keys)};
    command.insert(command.end(), keysAndArgs.begin(), keysAndArgs.end());
    Reply reply = Run(command);
    if (reply->type == REDIS_REPLY_ERROR &&
        std::string_view(reply->str, reply->len).starts_with("NOSCRIPT")) {
        // EVAL takes the same arguments as EVALSHA with the text in place of the hash, so only the
        // first two parts change.
        command[0] = "EVAL";
        command[1] = scripts[which];
        reply = Run(command);
    }
    if (reply->type == REDIS_REPLY_ERROR) {
        throw StorageError(std::string("Redis: ") + reply->str);
    }
    return reply;
}

// The arguments must keep the order the script reads them in. Its answer, whether the score was
// taken or only the name, is dropped; a return without an exception means the post was processed.
void RedisStorage::Add(const std::string& board, const Entry& posted) {
    Script(addSlot, 3,
           {RanksKey(board), EntriesKey(board), VersionKey(board), Padded(posted.key),
            std::to_string(posted.score), std::to_string(posted.extra), std::to_string(posted.time),
            posted.name});
}

// Gives one flag per post, in the order given. Deadline may still throw before anything is sent,
// but later failures are logged and leave their flags false. False doesn't prove a post absent:
// Redis may have run the call though its answer was lost.
std::vector<bool> RedisStorage::AddAll(std::span<const Post> posts) {
    // One script call per board and up to postsPerCall of its posts, in order; boards are independent,
    // so only the order within a board counts. All the calls go in one pipelined round trip.
    struct Call {
        std::vector<std::string> command;
        std::vector<std::size_t> posts;
    };
    std::vector<Call> calls;
    std::unordered_map<std::string_view, std::size_t> open; // board: its call that takes more posts
    for (std::size_t i = 0; i < posts.size(); ++i) {
        const Post& post = posts[i];
        auto found = open.find(post.board);
        // 70 posts to one board make a call of 64 and one of 6. A full call stays earlier in the
        // list, so the board's posts still run in order.
        if (found == open.end() || calls[found->second].posts.size() == postsPerCall) {
            calls.push_back({{"EVALSHA", hashes[addAllSlot], "3", RanksKey(post.board),
                              EntriesKey(post.board), VersionKey(post.board)},
                             {}});
            found = open.insert_or_assign(post.board, calls.size() - 1).first;
        }
        // Taken after the push above, which may move the calls in memory.
        Call& call = calls[found->second];
        call.command.insert(call.command.end(), {Padded(post.entry.key), std::to_string(post.entry.score),
                                                 std::to_string(post.entry.extra),
                                                 std::to_string(post.entry.time), post.entry.name});
        call.posts.push_back(i);
    }

    std::vector<bool> stored(posts.size(), false);
    const Clock::time_point started = Clock::now();
    const Clock::time_point deadline = Deadline();
    // The calls from `next` on have no answer yet. A broken connection leaves them for one more try on a
    // fresh one (a post stored twice ends as once); a Redis that has forgotten the script gets those from
    // the first NOSCRIPT on again by the script's text, still in order. All within the one time-out.
    std::size_t next = 0;
    bool byText = false;
    bool timedOut = false;
    // Three tries leave room for a dead pooled connection, then a NOSCRIPT on the next one, then
    // the run by text.
    for (int attempt = 0; attempt < 3 && next < calls.size() && !timedOut; ++attempt) {
        redisContext* context = nullptr;
        try {
            context = Borrow(deadline);
        } catch (const StorageError& e) {
            std::fprintf(stderr, "velmora-leaderboard: storage error: %s\n", e.what());
            // A failed connect ends the tries only once the deadline has passed; a quick refusal
            // is tried again.
            timedOut = Clock::now() >= deadline;
            continue;
        }
        // This only queues the commands in the connection's output buffer; Flush sends them
        // together.
        for (std::size_t c = next; c < calls.size(); ++c) {
            std::vector<std::string>& command = calls[c].command;
            if (byText) {
                command[0] = "EVAL";
                command[1] = scripts[addAllSlot];
            }
            std::vector<const char*> argv;
            std::vector<std::size_t> lengths;
            for (const std::string& part : command) {
                argv.push_back(part.data());
                lengths.push_back(part.size());
            }
            redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
        }
        Wait waited = Flush(context, deadline);
        // An index past the last call stands for "no NOSCRIPT seen".
        std::size_t noScript = calls.size();
        for (std::size_t c = next; c < calls.size() && waited == Wait::Done; ++c) {
            void* raw = nullptr;
            waited = Next(context, deadline, &raw);
            if (waited != Wait::Done) {
                break;
            }
            const Reply reply(static_cast<redisReply*>(raw));
            // Replies after the first NOSCRIPT are still read, so the connection goes back to the
            // pool with none left over.
            if (noScript < calls.size()) {
                continue; // sent again below
            }
            if (reply->type != REDIS_REPLY_ERROR) {
                for (const std::size_t post : calls[c].posts) {
                    stored[post] = true;
                }
            } else if (std::string_view(reply->str, reply->len).starts_with("NOSCRIPT") && !byText) {
                // `next` stays at this call, so the following try starts with it.
                noScript = c;
                continue;
            } else {
                // The posts before the failure may have been stored: reported failed all the same.
                std::fprintf(stderr, "velmora-leaderboard: storage error: Redis: %s\n", reply->str);
            }
            // Moves past calls that failed with another error too: Redis did answer them, so they
            // aren't sent again and their posts stay false.
            next = c + 1;
        }
        if (waited != Wait::Done) {
            timedOut = waited == Wait::TimedOut;
            std::fprintf(stderr, "velmora-leaderboard: storage error: Redis: %s\n",
                         timedOut ? "no answer in time" : context->errstr);
            redisFree(context);
            continue;
        }
        Return(context);
        if (noScript < calls.size()) {
            byText = true;
        }
    }
    // Only calls left without a final answer can point to a stalled Redis.
    if (next < calls.size()) {
        Failed(started);
    }
    return stored;
}

std::vector<Entry> RedisStorage::Top(const std::string& board, std::size_t limit) {
    std::vector<Entry> entries;
    // Needed for correctness, not just speed: the script would ask for ranks 0 to -1, which Redis
    // reads as the whole board.
    if (limit == 0) {
        return entries;
    }
    const Reply reply = Script(topSlot, 2, {RanksKey(board), EntriesKey(board), std::to_string(limit)});
    if (reply->type != REDIS_REPLY_ARRAY) {
        throw StorageError("Redis: unexpected reply to a list read");
    }
    entries.reserve(reply->elements / 2);
    // The list alternates key and packed row. A ranked key without a row comes as an empty string,
    // which Unpack rejects, so one such key fails the whole read.
    for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
        Entry entry;
        entry.key = ParseKey({reply->element[i]->str, reply->element[i]->len});
        Unpack({reply->element[i + 1]->str, reply->element[i + 1]->len}, entry);
        // The script lists members from rank 0 on, so the position is the rank.
        entry.rank = static_cast<std::int64_t>(entries.size());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The row and its rank come from one script run, so no post can fall between them. An unknown key
// gives nullopt.
std::optional<Entry> RedisStorage::Find(const std::string& board, std::int64_t key) {
    const Reply reply = Script(findSlot, 2, {RanksKey(board), EntriesKey(board), Padded(key)});
    if (reply->type == REDIS_REPLY_NIL) {
        return std::nullopt;
    }
    // A row whose key is missing from the ranking has nil for its rank and ends here as an error.
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 ||
        reply->element[1]->type != REDIS_REPLY_INTEGER) {
        throw StorageError("Redis: unexpected reply to an entry read");
    }
    Entry entry;
    entry.key = key;
    Unpack({reply->element[0]->str, reply->element[0]->len}, entry);
    entry.rank = reply->element[1]->integer;
    return entry;
}

// Returns the counter that the add scripts raise, 0 for a board without one. It grows by one per
// post sent, even when only the name changes, and a repeated call raises it again, so it shows
// that something may have changed rather than how many posts are stored.
std::uint64_t RedisStorage::Version(const std::string& board) {
    const Reply reply = Run({"GET", VersionKey(board)});
    if (reply->type == REDIS_REPLY_NIL) {
        return 0;
    }
    if (reply->type != REDIS_REPLY_STRING) {
        throw StorageError("Redis: unexpected reply to a version read");
    }
    std::uint64_t version = 0;
    std::from_chars(reply->str, reply->str + reply->len, version);
    return version;
}

// Goes through Run, so while `stalled` is set it returns false at once without asking Redis.
bool RedisStorage::Healthy() {
    try {
        const Reply reply = Run({"PING"});
        return reply->type == REDIS_REPLY_STATUS;
    } catch (const StorageError&) {
        return false;
    }
}

} // namespace service
