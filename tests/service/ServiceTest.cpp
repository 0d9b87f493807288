/*
 * Exercises a leaderboard service by passing it request targets as plain strings and comparing the
 * status, body and log text that come back. The fixture tests run a service over a SQLite file in
 * a temporary folder, while others swap in a storage that throws or an in-memory one that records
 * its write groups. Where time matters, clocks are passed in as lambdas or arguments, so
 * timestamps, token refills and log intervals come out exact without sleeping. The remaining tests
 * call the address key, limiter, secret comparison, board check and option parser directly. Each
 * test builds its own state, so their order doesn't matter.
 */
#include "service/Service.h"
#include "service/ServiceOptions.h"
#include "service/SqliteStorage.h"

#include "tests/platform/services/TempFolder.h"
#include "tests/service/MemoryStorage.h"

#include <gtest/gtest.h>

namespace service {
namespace {

// Gives each test a fresh database file and a service with two boards. The service is held by
// pointer so that a test can replace it under another write limit while the storage and its
// entries stay.
class ServiceTest : public ::testing::Test {
  protected:
    // A count of 0 turns the write limit off: the tests send dozens of writes from one address
    // without the clock moving, and none may come back as 429. Restart runs in the constructor's
    // body, after every member is initialised, so steadyNow already holds 1000.
    ServiceTest() : storage(folder / "boards.db") { Restart({0, 1}); }

    // Builds a new service over the same storage, which also starts the rate limiter afresh. The
    // wall clock is fixed, so a stored entry's time is 1800000000. The steady clock reads
    // steadyNow through this, so a test moves it by changing the member.
    void Restart(RateLimit limit) {
        ServiceSettings settings;
        settings.boards = {{"pub", "secret-code"}, {"pub2", "other-secret"}};
        settings.writeLimit = limit;
        service = std::make_unique<Service>(
            storage, settings, [] { return 1'800'000'000; }, [this] { return steadyNow; });
    }

    Reply Get(const std::string& target, const std::string& client = "10.0.0.1") {
        return service->Handle("GET", target, client);
    }

    // Declaration order matters here: the storage needs the folder's path when it is built.
    // Destruction runs the other way, so the service goes before the storage it refers to, and the
    // storage before the folder holding its file.
    platform::test::TempFolder folder;
    SqliteStorage storage;
    std::unique_ptr<Service> service;
    // Seconds, on the same scale as RateLimit's period: adding 20 under a limit of 3 per 60 earns
    // one token.
    double steadyNow = 1000;
};

// Stores one entry, sends every malformed or refused request, then checks that the board's text is
// still the same.
TEST_F(ServiceTest, BadRequestsGetAClearErrorAndChangeNothing) {
    ASSERT_EQ(Get("/secret-code/add/5/10/0/Ann").status, 200);
    // The bad writes that carry a valid score mostly offer 99 against the stored 10, so one that
    // slipped through would raise the score and show up in this text.
    const std::string before = Get("/pub/pipe/").body;
    // As a number this key would overflow, which is answered with 400. Expecting 414 therefore
    // also pins that the length is judged before the key is parsed.
    const std::string tooLong = "/pub/pipe-get/" + std::string(1100, '1');
    struct Case {
        std::string method, target;
        int status;
    };
    // The status shows which check wins. A wrong code gives 403, a bad number under the right code
    // 400, and a wrong number of segments 404. 2147483648 is 2^31, one more than a signed 32-bit
    // integer holds. An empty first segment counts as a wrong code, not as a missing one.
    const Case cases[] = {
        // Writes with the wrong code, the public code or another board's code for this board's entry.
        {"GET", "/wrong-code/add/5/99/0/Eve", 403},
        {"GET", "/pub/add/5/99/0/Eve", 403},
        {"GET", "/secret-cod/add/5/99/0/Eve", 403},
        {"GET", "/secret-codee/add/5/99/0/Eve", 403},
        {"GET", "//add/5/99/0/Eve", 403},
        // Keys: negative, zero, overflowing, not plain digits.
        {"GET", "/secret-code/add/-5/99/0/Eve", 400},
        {"GET", "/secret-code/add/0/99/0/Eve", 400},
        {"GET", "/secret-code/add/2147483648/99/0/Eve", 400},
        {"GET", "/secret-code/add/99999999999999999999999/99/0/Eve", 400},
        {"GET", "/secret-code/add/+5/99/0/Eve", 400},
        {"GET", "/secret-code/add/5%20/99/0/Eve", 400},
        {"GET", "/secret-code/add/0x5/99/0/Eve", 400},
        {"GET", "/secret-code/add//99/0/Eve", 400},
        // Scores and the second number.
        {"GET", "/secret-code/add/5/-99/0/Eve", 400},
        {"GET", "/secret-code/add/5/2147483648/0/Eve", 400},
        {"GET", "/secret-code/add/5/9.5/0/Eve", 400},
        {"GET", "/secret-code/add/5/99/-1/Eve", 400},
        {"GET", "/secret-code/add/5/99/x/Eve", 400},
        // The shape of a write: too few or too many segments, a broken escape in the name.
        {"GET", "/secret-code/add/5/99/0", 404},
        {"GET", "/secret-code/add/5/99", 404},
        {"GET", "/secret-code/add/5/99/0/Eve/more", 404},
        {"GET", "/secret-code/add/5/99/0/E%zzve", 400},
        {"GET", "/secret-code/add/5/99/0/Eve%", 400},
        // Reads: unknown boards, private codes, bad numbers, extra segments.
        {"GET", "/nope/pipe/", 404},
        {"GET", "/secret-code/pipe/", 404},
        {"GET", "/pub/pipe/-1", 400},
        {"GET", "/pub/pipe/ten", 400},
        {"GET", "/pub/pipe/99999999999", 400},
        {"GET", "/pub/pipe/10/20", 404},
        {"GET", "/pub/pipe-get/", 400},
        {"GET", "/pub/pipe-get/0", 400},
        {"GET", "/pub/pipe-get/-5", 400},
        {"GET", "/pub/pipe-get/5/6", 404},
        // Unknown routes, methods, addresses.
        {"GET", "/", 404},
        {"GET", "/pub", 404},
        {"GET", "/pub/delete/5", 404},
        {"GET", "/health/x", 404},
        {"GET", "pub/pipe/", 400},
        {"GET", "", 400},
        {"POST", "/secret-code/add/5/99/0/Eve", 405},
        // A HEAD is answered as its GET would be, without the write; a write is refused whatever its code.
        {"HEAD", "/secret-code/add/5/99/0/Eve", 405},
        {"HEAD", "/wrong-code/add/5/99/0/Eve", 405},
        {"DELETE", "/pub/pipe/", 405},
        {"GET", tooLong, 414},
        {"GET", "/secret-code/add/5/99/0/" + std::string(1100, 'a'), 414},
    };
    for (const Case& c : cases) {
        const Reply reply = service->Handle(c.method, c.target, "10.0.0.1");
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target.substr(0, 80);
        EXPECT_TRUE(reply.body.starts_with("error: ")) << c.target.substr(0, 80) << ": " << reply.body;
        // Entries are sent as fields split by '|', so a client that parses lines without looking
        // at the status would take an error containing one for a score.
        EXPECT_EQ(reply.body.find('|'), std::string::npos) << "an error must not parse as an entry";
        // One newline means the message is a single line, even when the request contains odd text.
        EXPECT_EQ(std::count(reply.body.begin(), reply.body.end(), '\n'), 1) << reply.body;
    }
    EXPECT_EQ(Get("/pub/pipe/").body, before);
    // A 405 has to name the methods that would work, and a write offers GET alone, not HEAD.
    EXPECT_STREQ(service->Handle("HEAD", "/secret-code/add/5/99/0/Eve", "10.0.0.1").allow, "GET");
}

TEST_F(ServiceTest, ReadsAcceptTrailingSlashesAndIgnoreQueries) {
    // The query is cut off before the name is read; otherwise the stored name would be
    // "Ann?nocache=1" and the line below wouldn't match.
    ASSERT_EQ(Get("/secret-code/add/5/10/0/Ann?nocache=1").status, 200);
    // Key, score, second number, name, time from the fixed clock, and place counted from 0. With a
    // single entry on the board, the list and the lookup by key must give the same line.
    const std::string line = "5|10|0|Ann|1800000000|0\n";
    for (const char* target : {"/pub/pipe", "/pub/pipe/", "/pub/pipe/?t=1", "/pub/pipe/1", "/pub/pipe/1/",
                               "/pub/pipe-get/5", "/pub/pipe-get/5/", "/pub/pipe-get/5?x"}) {
        const Reply reply = Get(target);
        EXPECT_EQ(reply.status, 200) << target;
        EXPECT_EQ(reply.body, line) << target;
    }
    EXPECT_EQ(service->Handle("HEAD", "/pub/pipe/", "10.0.0.1").status, 200);
}

// The bucket starts with 3 tokens. A write, a wrong code and another write use them up, so the
// fourth request at the same instant is refused.
TEST_F(ServiceTest, WritesFromOneAddressAreRateLimited) {
    Restart({3, 60}); // 3 writes a minute, a token every 20 s
    const std::string write = "/secret-code/add/5/10/0/Ann";
    EXPECT_EQ(Get(write).status, 200);
    EXPECT_EQ(Get("/wrong/add/5/10/0/Ann").status, 403); // guesses at the code count too
    EXPECT_EQ(Get(write).status, 200);
    const Reply limited = Get(write);
    EXPECT_EQ(limited.status, 429);
    // 60 s divided by 3 writes is 20 s per token, and the bucket is exactly empty, so the wait is
    // one full token.
    EXPECT_EQ(limited.retryAfter, 20);
    EXPECT_TRUE(limited.body.starts_with("error: too many writes")) << limited.body;
    // The same wrong code that gave 403 now gives 429: once the bucket is empty, the answer no
    // longer tells whether a guess was right.
    EXPECT_EQ(Get("/wrong/add/5/10/0/Ann").status, 429);
    // Other addresses and reads are not held back; addresses of one IPv6 network share a limit.
    EXPECT_EQ(Get(write, "10.0.0.2").status, 200);
    // These four addresses differ only in their last group, so they draw on one bucket of 3 and
    // the fourth is refused.
    EXPECT_EQ(Get(write, "2001:db8::1").status, 200);
    EXPECT_EQ(Get(write, "2001:db8::2").status, 200);
    EXPECT_EQ(Get(write, "2001:db8::3").status, 200);
    EXPECT_EQ(Get(write, "2001:db8::4").status, 429);
    EXPECT_EQ(Get("/pub/pipe/").status, 200);
    // Exactly one token comes back, so one write passes and the next is refused again.
    steadyNow += 20;
    EXPECT_EQ(Get(write).status, 200);
    EXPECT_EQ(Get(write).status, 429);
}

TEST(RateLimitKey, CountsAnIPv6HostByItsNetwork) {
    // An IPv6 address is cut to its first four groups, so the two long ones below get the same
    // key. An IPv4 address written in IPv6 form gets its plain IPv4 key, so a client can't have
    // two buckets that way. Text that is no address is its own key.
    const std::pair<std::string, std::string> cases[] = {
        {"10.0.0.1", "10.0.0.1"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff::1", "2001:db8:1:2::/64"},
        {"::1", "::/64"},
        {"::ffff:192.0.2.7", "192.0.2.7"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : cases) {
        EXPECT_EQ(RateLimitKey(address), key) << address;
    }
}

TEST(RateLimiter, ForgetsIdleAddressesWhenItsTableIsFull) {
    // Two writes per 10 s for each address, and room for three addresses. The time is an argument,
    // so the test jumps from 0 to 100.
    RateLimiter limiter({2, 10}, 3);
    int retry = 0;
    for (const char* address : {"a", "b", "c"}) {
        EXPECT_TRUE(limiter.Allow(address, 0, retry));
    }
    // This spends the second and last token of "a", so the next call at the same time must fail.
    // "b" and "c" still have one each.
    EXPECT_TRUE(limiter.Allow("a", 0, retry));
    EXPECT_FALSE(limiter.Allow("a", 0, retry));
    // A fourth address fits once the idle (refilled) buckets go; "a" keeps its place after refilling.
    EXPECT_TRUE(limiter.Allow("d", 100, retry));
    // After 100 s at one token per 5 s the bucket is full again, so "a" is allowed whether its old
    // bucket was kept or a new one was made.
    EXPECT_TRUE(limiter.Allow("a", 100, retry));
}

TEST(SameSecret, DependsOnEveryByteAndTheLength) {
    EXPECT_TRUE(SameSecret("velmora-private", "velmora-private"));
    EXPECT_TRUE(SameSecret("", ""));
    // A change in the last byte, a change in the first, one byte short, one byte over, and nothing
    // at all.
    for (const char* other :
         {"velmora-privatE", "Velmora-private", "velmora-privat", "velmora-private-", ""}) {
        EXPECT_FALSE(SameSecret("velmora-private", other)) << other;
    }
    // The explicit length keeps the zero byte in the view. A comparison that stopped at the first
    // zero, as C strings do, would call these two equal.
    EXPECT_FALSE(SameSecret("abc", std::string_view("abc\0", 4)));
}

TEST_F(ServiceTest, TheLoggedAddressNeverShowsAPrivateCode) {
    // The fixture's private codes are "secret-code" and "other-secret". The first segment of a
    // write is hidden even when it resembles neither, as with "/x/add". "%252D" decodes to "%2D"
    // and only then to "-", so one round of decoding isn't enough. Control bytes are written as
    // \x1b or \x0a, which keeps a request from starting a new log line, and a backslash becomes
    // \x5c so that it can't be mistaken for such an escape.
    const std::pair<std::string, std::string> cases[] = {
        {"/secret-code/add/5/10/0/Ann", "/[redacted]/add/5/10/0/Ann"},
        {"/other-secret/add/5/10/0/Ann", "/[redacted]/add/5/10/0/Ann"},
        {"/secret-cod/add/1/1/0/x", "/[redacted]/add/1/1/0/x"}, // a near miss is as secret
        {"/secret-code?x", "/[redacted]?x"},
        // Wherever the request puts it, whatever its case or escapes, and nearly right or in part.
        {"//secret-code/add/5/10/0/Ann", "//[redacted]/add/5/10/0/Ann"},
        {"http://host/secret-code/add/5/10/0/Ann", "http://host/[redacted]/add/5/10/0/Ann"},
        {"secret-code/add/5/10/0/Ann", "[redacted]/add/5/10/0/Ann"},
        {"/health/secret-code", "/health/[redacted]"},
        {"/pub/pipe/?t=secret-code&n=1", "/pub/pipe/?t=[redacted]&n=1"},
        {"/pub/pipe/?SECRET-C0DE", "/pub/pipe/?[redacted]"},
        {"/pub/pipe-get/1;secret%2Dcode", "/pub/pipe-get/1;[redacted]"},
        {"/pub/pipe-get/1;secret%252Dcode", "/pub/pipe-get/1;[redacted]"},
        {"/x/add/1/1/0/my+secretcode+name", "/[redacted]/add/1/1/0/[redacted]"},
        {"/pub/pipe/?t=other-sec", "/pub/pipe/?t=[redacted]"},
        {"/pub/pipe-get/12?t=Ann+Lee", "/pub/pipe-get/12?t=Ann+Lee"},
        {"/pub/pipe/10", "/pub/pipe/10"},
        {"/health", "/health"},
        {"/pub/pipe-get/1\x1b[2J\n", "/pub/pipe-get/1\\x1b[2J\\x0a"},
        {"/pub/x\\y", "/pub/x\\x5cy"},
    };
    for (const auto& [target, logged] : cases) {
        EXPECT_EQ(service->LoggedTarget(target), logged);
    }
    // A target of 1005 characters must be cut to fewer than 400, with the dots showing that it
    // was.
    const std::string logged = service->LoggedTarget("/pub/" + std::string(1000, 'a'));
    EXPECT_LT(logged.size(), 400u);
    EXPECT_TRUE(logged.ends_with("...")) << logged;
}

// A storage whose every call fails, as an unreachable Redis or a full disk does.
class BrokenStorage : public Storage {
  public:
    void Add(const std::string&, const Entry&) override { throw StorageError("disk full"); }
    std::vector<Entry> Top(const std::string&, std::size_t) override { throw StorageError("disk full"); }
    std::optional<Entry> Find(const std::string&, std::int64_t) override { throw StorageError("disk full"); }
    std::uint64_t Version(const std::string&) override { throw StorageError("disk full"); }
    // Reports failure by its result instead of throwing, so /health must reach 503 without an
    // exception to catch.
    bool Healthy() override { return false; }
};

TEST(Service, AnswersAStorageFailureWithServiceUnavailable) {
    BrokenStorage broken;
    ServiceSettings settings;
    settings.boards = {{"pub", "priv"}};
    Service service(broken, settings);
    // One target for each way into the storage: health, the whole list, a limited list, a single
    // key and a write.
    for (const char* target :
         {"/health", "/pub/pipe/", "/pub/pipe/10", "/pub/pipe-get/1", "/priv/add/1/1/0/x"}) {
        const Reply reply = service.Handle("GET", target, "10.0.0.1");
        EXPECT_EQ(reply.status, 503) << target;
        EXPECT_TRUE(reply.body.starts_with("error: ")) << reply.body;
    }
}

// A storage that is down fails every request; stderr gets a line a second, counting the rest.
TEST(Service, ReportsStorageFailuresOnceASecond) {
    BrokenStorage broken;
    ServiceSettings settings;
    settings.boards = {{"pub", "priv"}};
    double now = 100;
    // The wall clock is left empty because only the steady clock, read from now by reference,
    // spaces the log lines.
    Service service(broken, settings, {}, [&] { return now; });
    testing::internal::CaptureStderr();
    // The thousand failures cover only half a second, from 100 to about 100.5. The first is
    // printed and the other 999 are only counted.
    for (int i = 0; i < 1000; ++i) {
        service.Handle("GET", "/pub/pipe/", "10.0.0.1");
        now += 0.0005;
    }
    // Moves to about 101.5, more than a second after the printed line, so the next failure prints
    // again and carries the count of 999.
    now += 1;
    service.Handle("GET", "/pub/pipe-get/1", "10.0.0.1");
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines, "velmora-leaderboard: storage error: disk full\n"
                     "velmora-leaderboard: storage error: disk full (and 999 more since the last line)\n");
}

// Pins when posts handled together are written. Valid ones wait and are stored as a group, until a
// read that must see them forces them out or the requests end.
TEST(Service, HandleAllStoresTheValidPostsOfAGroupTogetherAndAnswersEachInOrder) {
    test::MemoryStorage storage;
    storage.refusedScores = {666}; // the backend fails on these
    ServiceSettings settings;
    settings.boards = {{"pub", "priv"}, {"pub2", "priv2"}};
    settings.writeLimit = {0, 1};
    Service service(storage, settings, [] { return 1'800'000'000; });
    struct Asked {
        std::string target;
        int status;
        // Requests share connection 1 unless a row says otherwise; just the early read of key 1
        // comes from connection 2.
        std::uint64_t connection = 1;
    };
    const Asked asked[] = {
        {"/priv/add/1/10/0/Ann", 200},
        {"/priv/add/0/10/0/Bad", 400},
        {"/wrong/add/1/99/0/Eve", 403},
        {"/pub2/pipe/", 200},        // another board's read doesn't wait for these posts
        {"/pub/pipe-get/1", 404, 2}, // nor does a read from another connection
        {"/priv2/add/7/70/0/Other", 200},
        {"/pub/pipe-get/1", 200}, // a read of the board on the posts' connection stores them first
        {"/priv/add/2/666/0/Lost", 503},
        {"/priv/add/3/30/0/Cy", 200},
    };
    std::vector<Service::Request> requests;
    for (const Asked& a : asked) {
        requests.push_back({"GET", a.target, "10.0.0.1", a.connection});
    }
    const std::vector<Reply> replies = service.HandleAll(requests);
    ASSERT_EQ(replies.size(), std::size(asked));
    for (std::size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(replies[i].status, asked[i].status) << asked[i].target << ": " << replies[i].body;
    }
    EXPECT_EQ(replies[0].body, "ok\n");
    // Ann's post was still waiting when this read was answered. A key that isn't there gives 404
    // with an empty body, not an error line.
    EXPECT_EQ(replies[4].body, "");
    EXPECT_EQ(replies[6].body, "1|10|0|Ann|1800000000|0\n");
    EXPECT_TRUE(replies[7].body.starts_with("error: ")) << replies[7].body;
    // The first group is Ann and Other, written when the read of "pub" on their connection
    // arrives; the second is Lost and Cy, written at the end. The 400 and 403 requests never reach
    // the storage, and Lost counts although the storage refuses it.
    EXPECT_EQ(storage.Groups(), (std::vector<std::size_t>{2, 2}));
    // Cy is stored although Lost failed in the same group, and Ann moves from place 0 to 1 because
    // 30 beats 10.
    EXPECT_EQ(service.Handle("GET", "/pub/pipe/", "10.0.0.1").body,
              "3|30|0|Cy|1800000000|0\n1|10|0|Ann|1800000000|1\n");
    EXPECT_EQ(service.Handle("GET", "/pub2/pipe/", "10.0.0.1").body, "7|70|0|Other|1800000000|0\n");
}

TEST(CheckBoards, RefusesCodesThatCouldClashOrBreakAnAddress) {
    // An empty result means the boards are fine. Refused are no boards, empty codes, a code used
    // twice in any role, "health" because that path is a route of its own, characters that split
    // or escape an address, and a code of 65 characters.
    const std::pair<std::vector<Board>, bool> cases[] = {
        {{{"pub", "priv"}}, true},
        {{{"a-b_C9", "x"}, {"pub2", "priv2"}}, true},
        {{}, false},
        {{{"", "priv"}}, false},
        {{{"pub", ""}}, false},
        {{{"pub", "pub"}}, false},
        {{{"pub", "priv"}, {"pub", "priv2"}}, false},
        {{{"pub", "priv"}, {"priv", "x"}}, false},
        {{{"health", "priv"}}, false},
        {{{"pu/b", "priv"}}, false},
        {{{"pub", "pr%69v"}}, false},
        {{{"pub", std::string(65, 'p')}}, false},
    };
    for (const auto& [boards, fine] : cases) {
        EXPECT_EQ(CheckBoards(boards).empty(), fine) << (boards.empty() ? "none" : boards[0].publicCode);
    }
}

TEST(ServiceOptions, ParsesTheCommandLine) {
    ServiceOptions options;
    std::string error;
    // Mixes "--name value" with "--name=value" and repeats --board, which adds a board each time
    // instead of replacing the last one.
    ASSERT_TRUE(ParseServiceOptions({"--listen", "0.0.0.0:9000", "--db", "x.db", "--board", "a:b",
                                     "--board=c:d", "--write-limit", "5/10", "--max-list=50", "--threads",
                                     "8", "--access-log", "off", "--behind-proxy", "--sync", "full"},
                                    options, error))
        << error;
    EXPECT_EQ(options.host, "0.0.0.0");
    EXPECT_EQ(options.port, 9000);
    EXPECT_EQ(options.db, "x.db");
    ASSERT_EQ(options.settings.boards.size(), 2u);
    EXPECT_EQ(options.settings.boards[1].privateCode, "d");
    EXPECT_EQ(options.settings.writeLimit.count, 5);
    EXPECT_EQ(options.settings.writeLimit.seconds, 10);
    EXPECT_EQ(options.settings.maxList, 50u);
    EXPECT_EQ(options.threads, 8);
    EXPECT_EQ(options.accessLog, "off");
    EXPECT_TRUE(options.behindProxy);
    EXPECT_TRUE(options.syncFull);

    ServiceOptions serving;
    // A limit of 0 per address is accepted, though 0 connections in total is refused further down.
    // Repeated origins add up in order, and the host is stored in lower case.
    const std::vector<std::string> servingArgs = {"--board=a:b",
                                                  "--max-connections=500",
                                                  "--max-connections-per-address=0",
                                                  "--allow-origin=*",
                                                  "--allow-origin=https://Game.example.org",
                                                  "--allow-origin",
                                                  "http://[::1]:8080"};
    ASSERT_TRUE(ParseServiceOptions(servingArgs, serving, error)) << error;
    EXPECT_EQ(serving.maxConnections, 500);
    EXPECT_EQ(serving.maxConnectionsPerAddress, 0);
    EXPECT_EQ(serving.allowedOrigins,
              (std::vector<std::string>{"*", "https://game.example.org", "http://[::1]:8080"}));

    ServiceOptions ipv6;
    ASSERT_TRUE(ParseServiceOptions(
        {"--listen", "[::1]:0", "--redis", "redis://h:1", "--redis-poll", "0", "--board", "a:b"}, ipv6,
        error));
    // The brackets only separate the address from the port and aren't part of the host.
    EXPECT_EQ(ipv6.host, "::1");
    EXPECT_EQ(ipv6.port, 0);
    // Choosing Redis leaves the database path empty, so at most one backend is set; giving both is
    // an error below.
    EXPECT_EQ(ipv6.db, "");
    EXPECT_EQ(ipv6.redisPoll, 0);

    // Apart from the empty list and the board without a colon, each row has a valid board, so the
    // refusal must come from the option after it. 70000 is above the highest port, 65535, and an
    // origin is refused when it lacks a scheme or host or has anything after the host, even a lone
    // slash.
    const std::vector<std::string> bad[] = {
        {},
        {"--board", "nocolon"},
        {"--board", "a:b", "--listen", "8080"},
        {"--board", "a:b", "--listen", "host:70000"},
        {"--board", "a:b", "--listen", ":80"},
        {"--board", "a:b", "--db", "x", "--redis", "redis://h"},
        {"--board", "a:b", "--redis", "http://h"},
        {"--board", "a:b", "--write-limit", "5"},
        {"--board", "a:b", "--write-limit", "-1/5"},
        {"--board", "a:b", "--threads", "0"},
        {"--board", "a:b", "--redis-poll", "-1"},
        {"--board", "a:b", "--redis-poll", "100001"},
        {"--board", "a:b", "--sync", "sometimes"},
        {"--board", "a:b", "--max-list"},
        {"--board", "a:b", "--boards", "/nonexistent/boards"},
        {"--board", "a:b", "--frobnicate"},
        {"--board", "a:b", "--max-connections", "0"},
        {"--board", "a:b", "--max-connections-per-address", "-1"},
        {"--board", "a:b", "--allow-origin", "game.example.org"},
        {"--board", "a:b", "--allow-origin", "https://game.example.org/"},
        {"--board", "a:b", "--allow-origin", "https://game.example.org/play"},
        {"--board", "a:b", "--allow-origin", "https://"},
        {"--board", "a:b", "--allow-origin", "null"},
    };
    for (const auto& args : bad) {
        ServiceOptions out;
        EXPECT_FALSE(ParseServiceOptions(args, out, error)) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServiceOptions, ReadsBoardsFromAFile) {
    platform::test::TempFolder folder;
    // Covers a comment, a blank line and a Windows line ending. If the "\r" weren't removed, the
    // second private code would be "priv2\r" and no request would match it.
    folder.Write("boards", "# public:private\npub:priv\n\npub2:priv2\r\n");
    ServiceOptions options;
    std::string error;
    ASSERT_TRUE(ParseServiceOptions({"--boards", (folder / "boards").string()}, options, error)) << error;
    ASSERT_EQ(options.settings.boards.size(), 2u);
    EXPECT_EQ(options.settings.boards[1].publicCode, "pub2");
    EXPECT_EQ(options.settings.boards[1].privateCode, "priv2");
}

} // namespace
} // namespace service
