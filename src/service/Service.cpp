/*
 * Answers the leaderboard's requests from plain method and address strings, with no socket in
 * sight. HandleAll routes a group in order: reads are answered on the spot from the storage or the
 * list cache, while accepted posts wait so that one AddAll can store them together. A waiting post
 * has a placeholder reply with status 0, which StorePending must overwrite before the replies
 * leave. `cacheLock` guards the cached lists and versions, `reportLock` the state that throttles
 * error lines; the settings, the code index and the redactor are filled by the constructor and
 * only read afterwards.
 */
#include "service/Service.h"

#include "service/RequestArrival.h"
#include "service/internal/Names.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>

namespace service {

namespace {

constexpr std::int64_t maxNumber = std::numeric_limits<std::int32_t>::max(); // what the game parses

Reply Error(int status, const std::string& why) {
    return {status, "error: " + why + "\n", 0};
}

// A whole number from `minimum` to maxNumber, in plain decimal digits.
std::optional<std::int64_t> ParseNumber(std::string_view text, std::int64_t minimum) {
    // Ten digits at most keep the value within 9999999999, so the 64-bit sum below can't overflow
    // and the range can be checked once at the end. 2147483648 gets past this line and is refused
    // there. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < minimum || value > maxNumber) {
        return std::nullopt;
    }
    return value;
}

// Words the range that ParseNumber checks, so a caller must give both the same minimum.
std::string NumberRule(const char* what, std::int64_t minimum) {
    return std::string(what) + " must be a whole number from " + std::to_string(minimum) + " to " +
           std::to_string(maxNumber);
}

// Keeps empty segments, so the result has at least one element and a trailing slash shows up as an
// empty last one: "CODE/pipe/" gives "CODE", "pipe" and "". The views point into `path`, which
// must outlive them.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        segments.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) {
            return segments;
        }
        start = slash + 1;
    }
}

// None of these characters has a meaning in an address or in PUBLIC:PRIVATE, so a code fits in one
// path segment without escaping and can't be split by accident.
bool IsCodeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string Lines(const std::vector<Entry>& entries) {
    std::string body;
    // Only an estimate to spare reallocations; longer lines just make the string grow.
    body.reserve(entries.size() * 48);
    for (const Entry& entry : entries) {
        AppendLine(body, entry);
    }
    return body;
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The starting point of this clock is arbitrary, so only differences between two readings mean
// anything. It doesn't jump when the system time is set.
double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Hides the private codes; the public codes and the route names are no secret.
CodeRedactor PrivateCodeRedactor(const std::vector<Board>& boards) {
    std::vector<std::string> secrets;
    std::vector<std::string> shown = {"health", "pipe", "pipe-get", "add"};
    for (const Board& board : boards) {
        secrets.push_back(board.privateCode);
        shown.push_back(board.publicCode);
    }
    // A word that is also a private code must count as secret. CheckBoards allows "add" or "pipe"
    // as a private code, and such a word is dropped from the shown ones here.
    std::erase_if(shown, [&](const std::string& word) {
        return std::find(secrets.begin(), secrets.end(), word) != secrets.end();
    });
    return CodeRedactor(secrets, shown);
}

} // namespace

std::string CheckBoards(const std::vector<Board>& boards) {
    if (boards.empty()) {
        return "no board: give at least one --board PUBLIC:PRIVATE";
    }
    // Public and private codes of all boards share this set, so a board whose two codes are equal
    // is refused as well.
    std::set<std::string> seen;
    for (const Board& board : boards) {
        for (const std::string* code : {&board.publicCode, &board.privateCode}) {
            if (code->empty() || code->size() > 64) {
                return "a board code must be 1 to 64 characters long";
            }
            for (const char c : *code) {
                if (!IsCodeCharacter(c)) {
                    return "a board code may hold only letters, digits, \"-\" and \"_\"";
                }
            }
            if (*code == "health") {
                return "\"health\" is the health route, not a board code";
            }
            if (!seen.insert(*code).second) {
                return "every board code must be different from every other";
            }
        }
    }
    return "";
}

bool SameSecret(std::string_view a, std::string_view b) {
    // Every byte of the longer one is looked at, and the differences are folded without branching.
    const std::size_t length = std::max(a.size(), b.size());
    // The lengths need their own bit: a missing byte is read as 0 below, so "ab" and "ab" followed
    // by a zero byte would otherwise compare equal.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i) {
        const auto x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
        const auto y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        difference |= x ^ y;
    }
    return difference == 0;
}

// The parameter `settings` has been moved from by the time the limiter and the redactor are built,
// hence `this->settings`. This relies on `settings` being declared before both in the class, as
// members are initialized in that order. An empty clock function is replaced by the real clock.
Service::Service(Storage& storage, ServiceSettings settings, Clock clock, SteadyClock steady)
    : storage(storage), settings(std::move(settings)), clock(clock ? std::move(clock) : Clock(UnixNow)),
      steady(steady ? std::move(steady) : SteadyClock(SteadyNow)), limiter(this->settings.writeLimit),
      redactor(PrivateCodeRedactor(this->settings.boards)) {
    for (std::size_t i = 0; i < this->settings.boards.size(); ++i) {
        byPublicCode.emplace(this->settings.boards[i].publicCode, i);
    }
}

// A group of one: a post takes the same way through StorePending as in a larger group, so its
// reply is final when this returns.
Reply Service::Handle(std::string_view method, std::string_view target, const std::string& client) {
    const Request request{method, target, client};
    return std::move(HandleAll({&request, 1})[0]);
}

std::vector<Reply> Service::HandleAll(std::span<const Request> requests) {
    // The earliest arrival speaks for the whole group, since one AddAll serves posts that arrived
    // at different times. It stays at max when no request carries a time.
    auto oldest = std::chrono::steady_clock::time_point::max();
    for (const Request& request : requests) {
        oldest = std::min(oldest, request.arrived);
    }
    // Kept in scope until the function returns, so that it spans the reads during routing as well
    // as the last StorePending.
    const RequestArrival arrival(oldest);
    std::vector<Reply> replies;
    replies.reserve(requests.size());
    PendingPosts pending;
    for (const Request& request : requests) {
        // The reply is appended only after Route returns, so inside Route `replies.size()` is the
        // index this reply will get.
        Reply reply = Route(request, pending, replies);
        replies.push_back(std::move(reply));
    }
    StorePending(pending, replies);
    return replies;
}

Reply Service::Route(const Request& request, PendingPosts& pending, std::vector<Reply>& replies) {
    const std::string_view target = request.target;
    if (target.size() > settings.maxTarget) {
        return Error(414, "the address is longer than " + std::to_string(settings.maxTarget) + " bytes");
    }
    if (request.method != "GET" && request.method != "HEAD") {
        return Error(405, "only GET requests are answered");
    }
    // Without a "?" find returns npos, and substr then takes the whole address.
    std::string_view path = target.substr(0, target.find('?')); // queries (cache busters) are ignored
    if (path.empty() || path[0] != '/') {
        return Error(400, "the address must start with \"/\"");
    }
    const std::vector<std::string_view> segments = Split(path.substr(1));
    try {
        if (segments.size() == 1 && segments[0] == "health") {
            return storage.Healthy() ? Reply{200, "ok\n", 0} : Error(503, "the storage does not answer");
        }
        if (segments.size() >= 2 && segments[1] == "add") {
            if (request.method != "GET") {
                // A HEAD is answered as its GET would be, and a write can't be answered without writing.
                // Refused before the code is looked at, so a HEAD says nothing about it either.
                Reply refused = Error(405, "a write must be a GET request; nothing was written");
                refused.allow = "GET";
                return refused;
            }
            Post post;
            Reply reply = Write(segments, request.client, post);
            // Status 0 means accepted but not yet stored. The three vectors grow together, so one
            // index finds a post, its reply and its connection.
            if (reply.status == 0) {
                pending.posts.push_back(std::move(post));
                pending.replies.push_back(replies.size());
                pending.connections.push_back(request.connection);
            }
            return reply;
        }
        if (segments.size() >= 2 && (segments[1] == "pipe" || segments[1] == "pipe-get")) {
            const auto board = byPublicCode.find(std::string(segments[0]));
            if (board == byPublicCode.end()) {
                return Error(404, "no board has that public code");
            }
            const std::string& code = settings.boards[board->second].publicCode;
            // A read that comes after a post to its board on the same connection sees it, as it would one
            // request at a time.
            for (std::size_t i = 0; i < pending.posts.size(); ++i) {
                if (pending.posts[i].board == code && pending.connections[i] == request.connection) {
                    // This stores every waiting post, not just those of this connection, and
                    // empties `pending`, so there is nothing left to search.
                    StorePending(pending, replies);
                    break;
                }
            }
            return Read(code, segments);
        }
    } catch (const StorageError& e) {
        Report(e);
        return Error(503, "the storage is not available, try again later");
    }
    return Error(404, "unknown route: see /health, /CODE/pipe/, /CODE/pipe/N, /CODE/pipe-get/KEY, "
                      "/CODE/add/KEY/SCORE/N/NAME");
}

void Service::StorePending(PendingPosts& pending, std::vector<Reply>& replies) {
    if (pending.posts.empty()) {
        return;
    }
    // Stays empty when AddAll throws; the size check further down then answers each post of the
    // group with 503.
    std::vector<bool> stored;
    try {
        stored = storage.AddAll(pending.posts);
    } catch (const StorageError& e) {
        Report(e);
    }
    {
        // This service's own writes show in its next lists at once.
        std::unique_lock guard(cacheLock);
        // Without a remembered version the next list asks the storage again. The bodies in `lists`
        // can stay, because they are used only while their version matches.
        for (const Post& post : pending.posts) {
            versions.erase(post.board);
        }
    }
    // The slots exist already: StorePending runs either after the last request or while a later
    // one is being routed.
    for (std::size_t i = 0; i < pending.posts.size(); ++i) {
        // A post the storage did not take is answered as a storage failure: the game tries again later.
        replies[pending.replies[i]] = i < stored.size() && stored[i]
                                          ? Reply{200, "ok\n", 0}
                                          : Error(503, "the storage is not available, try again later");
    }
    // A group can go on collecting after a read forced it to store early, and posts left here
    // would be stored a second time.
    pending.posts.clear();
    pending.replies.clear();
    pending.connections.clear();
}

void Service::Report(const StorageError& error) {
    const double now = steady();
    std::lock_guard guard(reportLock);
    // With failures at 10.0, 10.2, 10.7 and 11.1 s, the first is written, the next two are
    // counted, and the last is written with "and 2 more". The count waits for the next failure;
    // nothing writes it by itself.
    if (now - lastReport < 1) {
        ++unreported;
        return;
    }
    if (unreported > 0) {
        std::fprintf(stderr, "velmora-leaderboard: storage error: %s (and %lld more since the last line)\n",
                     error.what(), unreported);
    } else {
        std::fprintf(stderr, "velmora-leaderboard: storage error: %s\n", error.what());
    }
    lastReport = now;
    unreported = 0;
}

Reply Service::Read(const std::string& board, const std::vector<std::string_view>& segments) {
    // A trailing slash is allowed after every form.
    const bool trailing = segments.size() > 2 && segments.back().empty();
    // "/CODE/pipe/" has three segments but counts as two, the whole list; "/CODE/pipe/5/" counts
    // as three, like "/CODE/pipe/5".
    const std::size_t count = segments.size() - (trailing ? 1 : 0);
    if (segments[1] == "pipe") {
        if (count == 2) {
            return {200, List(board, settings.maxList), 0};
        }
        if (count == 3) {
            const auto limit = ParseNumber(segments[2], 0);
            if (!limit) {
                return Error(400, NumberRule("the number of entries", 0));
            }
            // A larger number is cut to `maxList` rather than refused, and so shares the cached
            // reply of the whole list.
            return {200, List(board, std::min<std::size_t>(*limit, settings.maxList)), 0};
        }
    } else if (count <= 3) {
        // A missing key and a malformed one both end up empty here and get the same 400.
        const auto key = count == 3 ? ParseNumber(segments[2], 1) : std::nullopt;
        if (!key) {
            return Error(400, NumberRule("the key", 1));
        }
        const auto entry = storage.Find(board, *key);
        if (!entry) {
            return {404, "", 0}; // no line at all: the game reads nothing from it
        }
        return {200, Lines({*entry}), 0};
    }
    return Error(404, "unknown route: too many path segments");
}

std::uint64_t Service::Version(const std::string& board) {
    if (settings.versionReuseSeconds <= 0) {
        return storage.Version(board);
    }
    // Taken before the storage is asked, so a slow answer counts towards the version's age. With a
    // reuse time of 0.5, a version stamped 10.0 serves until just before 10.5.
    const double now = steady();
    {
        std::shared_lock guard(cacheLock);
        if (const auto found = versions.find(board);
            found != versions.end() && now - found->second.read < settings.versionReuseSeconds) {
            return found->second.version;
        }
    }
    // Read without holding the lock, so a slow storage doesn't stall lists that can come from the
    // cache. Several threads may ask at once; the last to finish sets the entry.
    const std::uint64_t version = storage.Version(board);
    std::unique_lock guard(cacheLock);
    versions[board] = {version, now};
    return version;
}

std::string Service::List(const std::string& board, std::size_t limit) {
    // The version is read first: a write that lands between it and the read only makes the cached
    // reply newer than its version, and the next read refreshes it.
    const std::uint64_t version = Version(board);
    // Short lists and the whole list: the lengths the game asks for, and a bound on the cache's size.
    const bool cached = limit <= 100 || limit == settings.maxList;
    const std::string key = board + "/" + std::to_string(limit);
    if (cached) {
        std::shared_lock guard(cacheLock);
        if (const auto found = lists.find(key); found != lists.end() && found->second.version == version) {
            return found->second.body;
        }
    }
    std::string body = Lines(storage.Top(board, limit));
    if (cached) {
        std::unique_lock guard(cacheLock);
        // Replaces the body of the older version, so a board keeps one body per length: at most
        // 102, for the lengths 0 to 100 and `maxList`.
        lists[key] = {version, body};
    }
    return body;
}

const Board* Service::FindWriter(std::string_view privateCode) const {
    // Compares against every board's code, so the time taken says nothing about which one matched.
    const Board* found = nullptr;
    for (const Board& board : settings.boards) {
        if (SameSecret(board.privateCode, privateCode)) {
            found = &board;
        }
    }
    // Points into `settings.boards`, or is null when no code matched.
    return found;
}

Reply Service::Write(const std::vector<std::string_view>& segments, std::string_view client, Post& post) {
    int retryAfter = 0;
    // Counted before the code is looked at, so wrong codes and malformed posts use up the
    // allowance too.
    if (!limiter.Allow(RateLimitKey(std::string(client)), steady(), retryAfter)) {
        Reply reply = Error(429, "too many writes from this address, try again in " +
                                     std::to_string(retryAfter) + " s");
        reply.retryAfter = retryAfter;
        return reply;
    }
    const Board* board = FindWriter(segments[0]);
    if (board == nullptr) {
        return Error(403, "wrong private code: nothing was written");
    }
    // A valid write splits into exactly six segments. An unescaped "/" in the name, or one after
    // it, makes seven.
    if (segments.size() != 6) {
        return Error(404, "a write is /CODE/add/KEY/SCORE/N/NAME, with \"/\" in the name escaped as %2f");
    }
    const auto key = ParseNumber(segments[2], 1);
    if (!key) {
        return Error(400, NumberRule("the key", 1));
    }
    const auto score = ParseNumber(segments[3], 0);
    if (!score) {
        return Error(400, NumberRule("the score", 0));
    }
    const auto extra = ParseNumber(segments[4], 0);
    if (!extra) {
        return Error(400, NumberRule("the second number", 0));
    }
    // Decoded only after the split, so that a "%2f" becomes part of the name and not a separator.
    const auto decoded = DecodeSegment(segments[5]);
    if (!decoded) {
        return Error(400, "the name has a \"%\" that is not followed by two hexadecimal digits");
    }
    // The storage gets the public code, which is also what Route compares and StorePending uses to
    // forget versions; the private code goes no further.
    post.board = board->publicCode;
    post.entry.key = *key;
    post.entry.score = *score;
    post.entry.extra = *extra;
    post.entry.name = CleanName(*decoded);
    post.entry.time = clock();
    return {0, "", 0}; // stored and answered with the other posts of its group
}

std::string Service::LoggedTarget(std::string_view target) const {
    constexpr std::size_t maxLogged = 300;
    // Redacted whole before it is cut, so that a code cut in two can't slip out half by half.
    const std::string redacted = redactor.Redact(target);
    std::string_view shown = std::string_view(redacted).substr(0, maxLogged);
    std::string out;
    // The first segment, where codes go, is shown only when it is a public code: a wrong guess at a
    // private code stays out too.
    if (!shown.empty() && shown[0] == '/') {
        // For "/abc/pipe" `end` is 4 and the first segment is "abc". Without a later "/" or "?"
        // the result is npos, which min turns into the full length.
        const std::size_t end = std::min(shown.find_first_of("/?", 1), shown.size());
        const std::string first(shown.substr(1, end - 1));
        out += '/';
        out += byPublicCode.contains(first) || first == "health" || first.empty() ? first : "[redacted]";
        shown = shown.substr(end);
    }
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so that an escape in the log can't be confused with
        // the same characters sent literally.
        if (byte < 0x21 || byte > 0x7e || c == '\\') {
            // Room for the backslash, the "x", two digits and the terminating zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    // The limit counts redacted bytes before escaping, so the logged text can be longer than 300
    // characters: an escaped byte takes four.
    if (redacted.size() > maxLogged) {
        out += "...";
    }
    return out;
}

std::string Service::LoggedMethod(std::string_view method) const {
    return redactor.Secret(method) ? "[redacted]" : std::string(method);
}

} // namespace service
