// The real executable over real HTTP on loopback: the command line, the game's requests, the access log,
// a clean stop, and no acknowledged write lost to kill -9.
#include "tests/service/ServiceProcess.h"
#include "tests/platform/services/TempFolder.h"
#include "tests/service/RedisServer.h"

#include "platform/services/UrlEscape.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace service::test {
namespace {

// A file that cannot be opened gives "", so a missing log shows up in the caller's checks.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ServiceProcess, HelpAndBadArguments) {
    std::string output;
    EXPECT_EQ(ServiceProcess::Run({"--help"}, output), 0);
    EXPECT_NE(output.find("--listen ADDRESS:PORT"), std::string::npos) << output;
    EXPECT_NE(output.find("--redis URL"), std::string::npos);
    // In turn: no arguments, a board without its second code, an unknown option, and one code used
    // for both halves. Each must end with 2 and the hint, while the database that cannot be opened
    // further down gives 1.
    const std::vector<std::string> bad[] = {
        {}, {"--board", "a"}, {"--board", "a:b", "--bogus"}, {"--board", "a:a"}};
    for (const auto& args : bad) {
        output.clear();
        EXPECT_EQ(ServiceProcess::Run(args, output), 2) << output;
        EXPECT_NE(output.find("Try 'velmora-leaderboard --help'"), std::string::npos) << output;
    }
    output.clear();
    EXPECT_EQ(ServiceProcess::Run({"--board", "a:b", "--db", "/nonexistent/folder/x.db"}, output), 1)
        << output;
}

TEST(ServiceProcess, AnswersTheGamesRequestsLogsThemAndStopsCleanly) {
    platform::test::TempFolder folder;
    const std::string privateCode = "very-secret-write-code";
    // The database lies in `folder`, which is declared first so that it outlives both processes;
    // the second one opens the same file.
    ServiceProcess process({"--db", (folder / "boards.db").string(), "--board", "game-public:" + privateCode,
                            "--access-log", (folder / "access.log").string()});
    ASSERT_NE(process.port(), 0) << process.errors();
    HttpConnection client(process.port());
    // The game's requests, built as the game builds them.
    const std::string name = platform::EscapeUrl("José Müller");
    // The order matters: the board is read while empty, where "" accepts whatever body comes, then
    // 0 and 120 are posted for key 1, and both reads must show 120. Only the start of a body is
    // compared, which leaves the fields after the name open.
    const std::pair<std::string, std::string> exchanges[] = {
        {"/game-public/pipe/", ""},
        {"/" + privateCode + "/add/1/0/0/" + name, "ok\n"},
        {"/" + privateCode + "/add/1/120/0/" + name, "ok\n"},
        {"/game-public/pipe/10", "1|120|0|José Müller|"},
        {"/game-public/pipe-get/1", "1|120|0|José Müller|"},
        {"/health", "ok\n"},
    };
    for (const auto& [path, start] : exchanges) {
        // All requests share one connection, so this also needs the service to keep it open
        // between replies.
        const auto result = client.Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_TRUE(result->body.starts_with(start)) << path << ": " << result->body;
        EXPECT_EQ(result->Header("Content-Type"), "text/plain; charset=utf-8");
    }
    const auto wrong = client.Get("/not-the-code/add/1/999/0/x");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);

    process.Signal(SIGTERM);
    // 0 shows that the service handled SIGTERM itself; ended by the signal it would give 128 + 15
    // = 143.
    EXPECT_EQ(process.Wait(), 0) << process.errors();
    EXPECT_NE(process.errors().find("stopped"), std::string::npos) << process.errors();

    const std::string log = ReadFile(folder / "access.log");
    // Six exchanges and the refused post make seven lines. The log is read only after Wait, when
    // the process can write no more.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 7) << log;
    EXPECT_EQ(log.find(privateCode), std::string::npos) << log;
    EXPECT_EQ(log.find("not-the-code"), std::string::npos) << log;
    // The log keeps the path as it was sent, with its escapes, and replaces only the write code.
    EXPECT_NE(log.find(" GET /[redacted]/add/1/120/0/Jos%c3%a9+M%c3%bcller 200 "), std::string::npos) << log;
    EXPECT_NE(log.find(" GET /game-public/pipe/10 200 "), std::string::npos) << log;
    EXPECT_NE(log.find(" 403 "), std::string::npos) << log;

    // What was written is there after a restart.
    ServiceProcess again({"--db", (folder / "boards.db").string(), "--board", "game-public:" + privateCode,
                          "--access-log", "off"});
    ASSERT_NE(again.port(), 0) << again.errors();
    const auto entry = HttpConnection(again.port()).Get("/game-public/pipe-get/1");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->body.starts_with("1|120|0|")) << entry->body;
}

// Writers post rising scores while the service is killed at a random moment; every score acknowledged
// with 200 must be there after a restart.
void KillAtRandomMoments(const std::vector<std::string>& storageArgs) {
    // Fresh codes, since a shared Redis may hold boards of other runs. They stay the same through
    // all rounds, so each restart meets the data of the rounds before.
    const std::string publicCode = UniqueCode("kill-pub");
    const std::string privateCode = UniqueCode("kill-priv");
    std::vector<std::string> args = storageArgs;
    args.insert(args.end(),
                {"--board", publicCode + ":" + privateCode, "--access-log", "off", "--write-limit", "0"});

    constexpr int writers = 4;
    // For each writer, `acknowledged` is the least score that must be stored and `sent` the
    // highest that can be. With 57 acknowledged and 58 sent, both 57 and 58 are right. Each slot
    // is written by one thread, and the main thread reads it only while no writer runs, so plain
    // integers are enough.
    std::int64_t acknowledged[writers] = {};
    std::int64_t sent[writers] = {};
    const unsigned seed = std::random_device{}();
    // Names the seed in every failure message, so that the same delays before the kills can be
    // used again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto check = [&](int port) {
        HttpConnection client(port);
        for (int w = 0; w < writers; ++w) {
            const auto result = client.Get("/" + publicCode + "/pipe-get/" + std::to_string(w + 1));
            ASSERT_TRUE(result);
            if (acknowledged[w] == 0) {
                continue; // nothing acknowledged yet: either answer is right
            }
            ASSERT_EQ(result->status, 200) << "writer " << w;
            const std::string& line = result->body;
            const std::size_t bar = line.find('|');
            // Cuts out the second field: in "1|120|0|..." the bars are at 1 and 5, so this takes 3
            // characters from position 2, "120".
            const std::int64_t stored = std::stoll(line.substr(bar + 1, line.find('|', bar + 1) - bar - 1));
            EXPECT_GE(stored, acknowledged[w]) << "writer " << w << " lost an acknowledged write: " << line;
            EXPECT_LE(stored, sent[w]) << line;
        }
    };

    for (int round = 0; round < 5; ++round) {
        ServiceProcess process(args);
        ASSERT_NE(process.port(), 0) << process.errors();
        // Checks what the round before left behind, before new writers change it; the kill of the
        // last round is checked by `last` after the loop.
        check(process.port());
        std::atomic<bool> killed = false;
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&, w] {
                HttpConnection client(process.port());
                // Bounded: the kill comes long before this many posts.
                for (int i = 0; i < 100'000 && !killed; ++i) {
                    // Counts on from `sent`, not from `acknowledged`: a score whose reply was lost
                    // may be stored all the same, and the next one has to be higher. It is noted
                    // before the request goes out, because the kill may fall between storing and
                    // answering.
                    const std::int64_t score = sent[w] + 1;
                    sent[w] = score;
                    const auto result = client.Get("/" + privateCode + "/add/" + std::to_string(w + 1) + "/" +
                                                   std::to_string(score) + "/0/writer");
                    if (!result) {
                        break;
                    }
                    if (result->status == 200) {
                        acknowledged[w] = score;
                    }
                }
            });
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(20, 250)(random)));
        // The signal goes first and the flag second, so that the writers are still posting when
        // the process dies. The flag then stops any that are left.
        process.Signal(SIGKILL);
        killed = true;
        EXPECT_EQ(process.Wait(), 128 + SIGKILL);
        // The threads use `process` and `killed` by reference, so they must end before this
        // round's variables do.
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    ServiceProcess last(args);
    ASSERT_NE(last.port(), 0) << last.errors();
    check(last.port());
    for (int w = 0; w < writers; ++w) {
        // Without this the test could pass empty-handed, as `check` skips a writer that has
        // nothing acknowledged.
        EXPECT_GT(acknowledged[w], 0) << "writer " << w << " never got a write through";
    }
}

TEST(ServiceProcess, KillNineLosesNoAcknowledgedWriteSqlite) {
    platform::test::TempFolder folder;
    KillAtRandomMoments({"--db", (folder / "boards.db").string()});
}

TEST(ServiceProcess, KillNineLosesNoAcknowledgedWriteRedis) {
    const std::string url = RedisUrl();
    if (url.empty()) {
        GTEST_SKIP() << "Redis backend not tested: " << RedisMissingWhy();
    }
    KillAtRandomMoments({"--redis", url});
}

// A Redis stopped in its tracks (SIGSTOP) holds every reply back. Every request that needs it must be
// answered 503 within its one time-out (2 s) from its arrival, however many arrive at once on however few
// loops, and the later ones at once; once Redis goes on (SIGCONT) all is served again. Each client waits
// at most 5 s for a reply: more than one time-out, less than a few of them queued one after another.
TEST(ServiceProcess, AFrozenRedisIsRefusedFastOnEveryLoopAndServedAgainOnceItThaws) {
    // A Redis of this test's own: Signal needs its process id, and freezing a shared one would
    // stall the other tests.
    RedisProcess redis({"--save", "", "--appendonly", "no"});
    if (redis.url.empty()) {
        GTEST_SKIP() << "Redis backend not tested: " << redis.why;
    }
    // With 16 clients on 2 threads, one thread has at least 8 of them. If each waited its own 2 s
    // in turn, the last would need 16 s, far more than the 5 s a client waits.
    ServiceProcess process({"--redis", redis.url, "--board", "pub:priv", "--access-log", "off",
                            "--write-limit", "0", "--threads", "2"});
    ASSERT_NE(process.port(), 0) << process.errors();
    constexpr int clients = 16;
    std::vector<std::unique_ptr<HttpConnection>> connections;
    for (int i = 0; i < clients; ++i) {
        connections.push_back(std::make_unique<HttpConnection>(process.port()));
        // A full exchange on every connection shows that it is open and that Redis still answers,
        // so the 503s below come from the freeze.
        const auto health = connections.back()->Get("/health");
        ASSERT_TRUE(health);
        ASSERT_EQ(health->status, 200);
    }

    redis.Signal(SIGSTOP);
    const auto all = [&](const char* when) {
        std::vector<int> statuses(clients);
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                // Requests 0, 4, 8 and 12 ask for the health and the other twelve post, so reading
                // and writing are both refused. Each thread has its own connection and its own
                // element of `statuses`.
                const auto reply = connections[i]->Get(
                    i % 4 == 0 ? std::string("/health") : "/priv/add/" + std::to_string(i + 1) + "/5/0/x");
                statuses[i] = reply ? reply->status : 0;
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (int i = 0; i < clients; ++i) {
            EXPECT_EQ(statuses[i], 503) << when << ", request " << i << " (0: no reply within 5 s)";
        }
    };
    all("while Redis is frozen");
    // The second round uses the same connections, so a 503 must leave them open; a closed one
    // would show up as 0.
    all("once the service knows that Redis is frozen");

    redis.Signal(SIGCONT);
    int health = 0;
    for (int i = 0; i < 100 && health != 200; ++i) { // bounded: 5 s at most
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto reply = HttpConnection(process.port()).Get("/health");
        health = reply ? reply->status : 0;
    }
    EXPECT_EQ(health, 200) << process.errors();
    HttpConnection client(process.port());
    // Key 1 is new here, since client 0 asked only for the health while Redis was frozen. The
    // entry read back can therefore come only from this post.
    const auto write = client.Get("/priv/add/1/7/0/x");
    ASSERT_TRUE(write);
    EXPECT_EQ(write->status, 200);
    const auto entry = client.Get("/pub/pipe-get/1");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->body.starts_with("1|7|0|x|")) << entry->body;
    process.Signal(SIGTERM);
    EXPECT_EQ(process.Wait(), 0);
    // Looked at after Wait, when everything the service wrote to stderr has been collected.
    EXPECT_NE(process.errors().find("Redis did not answer in time"), std::string::npos) << process.errors();
    EXPECT_NE(process.errors().find("Redis answers again"), std::string::npos) << process.errors();
}

} // namespace
} // namespace service::test
