// The HTTP server in this process on a loopback port, spoken to over raw sockets: what a hostile or
// broken client sends, pipelining, replies larger than the socket takes at once, time-outs and caps.
#include "service/HttpServer.h"

#include "tests/platform/services/TempFolder.h"
#include "tests/service/MemoryStorage.h"
#include "tests/service/ServiceProcess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <regex>
#include <thread>

namespace service::test {
namespace {

// Fixture of the tests here: the server's loop runs on a thread of its own while the test body
// plays the clients on the test's thread. A test that wants several configurations calls
// StopServer and Start again in a loop.
class HttpServerTest : public ::testing::Test {
  protected:
    // Needed when an ASSERT leaves a test early: destroying a std::thread that is still joinable
    // ends the whole process.
    ~HttpServerTest() override { StopServer(); }

    // Called again in one test, this needs StopServer first, because assigning to a joinable
    // std::thread terminates the program. With the default limit a test can post several times in
    // a row and get 200 for each.
    void Start(HttpServerOptions options = {}, RateLimit limit = {0, 1},
               std::vector<Board> boards = {{"pub", "priv"}}) {
        ServiceSettings settings;
        settings.boards = std::move(boards);
        settings.writeLimit = limit;
        service = std::make_unique<Service>(storage, settings);
        if (options.threads == 0) {
            options.threads = 2;
        }
        server = std::make_unique<HttpServer>(*service, options);
        // Port 0 lets the kernel pick a free port, so test processes running side by side do not
        // collide; Bind returns the port to connect to.
        port = server->Bind("127.0.0.1", 0);
        // A failed ASSERT returns from here before the thread exists, so StopServer then finds
        // nothing to join.
        ASSERT_GT(port, 0);
        serving = std::thread([this] { served = server->Run(); });
    }

    // Does nothing before the first Start, so loops can call it at the top of their first round as
    // well. Stop has to come before the join, since Run would otherwise go on and the join would
    // wait for ever. The objects stay alive afterwards for a test to query.
    void StopServer() {
        if (server) {
            server->Stop();
        }
        if (serving.joinable()) {
            serving.join();
        }
    }

    // The order of these members matters: they are destroyed from the bottom up, so the server
    // goes before the service it was given, and the service before its storage. The storage is not
    // renewed by Start, so entries survive a restart within one test.
    MemoryStorage storage;
    std::unique_ptr<Service> service;
    std::unique_ptr<HttpServer> server;
    std::thread serving;
    // Run's result, written by the serving thread without a lock; read it after the join, which
    // makes the write visible.
    bool served = false;
    int port = 0;
};

TEST_F(HttpServerTest, BrokenAndHostileRequestsGetAClearStatus) {
    Start();
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        bool closed; // the server closes the connection after the reply
    };
    const std::string longValue(9000, 'v');
    // All 200 headers come to 1890 bytes, far less than the single long value of 9000, so this
    // case is about the number of headers and the other about the length of one.
    std::string manyHeaders = "GET /health HTTP/1.1\r\n";
    for (int i = 0; i < 200; ++i) {
        manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
    }
    manyHeaders += "\r\n";
    // The status alone does not decide whether the connection ends. A 405 or the service's own 400
    // answers a request whose end is known, so the next one can follow; where the head cannot be
    // parsed or the body will not be read, the connection closes. The endless address has no line
    // end and the long body is announced but not sent, so both must be refused without waiting for
    // more bytes. The huge length does not fit in 64 bits and still has to give 413.
    const Case cases[] = {
        {"plain", "GET /pub/pipe/ HTTP/1.1\r\nHost: x\r\n\r\n", 200, false},
        {"1.0 closes", "GET /health HTTP/1.0\r\n\r\n", 200, true},
        {"1.0 keep-alive", "GET /health HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200, false},
        {"close asked", "GET /health HTTP/1.1\r\nConnection: Close\r\n\r\n", 200, true},
        {"bare line feeds", "GET /health HTTP/1.1\nHost: x\n\n", 200, false},
        {"empty lines first", "\r\n\r\nGET /health HTTP/1.1\r\n\r\n", 200, false},
        {"a small body is read and ignored",
         "POST /priv/add/1/1/0/x HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd", 405, false},
        {"other method", "DELETE /pub/pipe/ HTTP/1.1\r\n\r\n", 405, false},
        {"service's own 400", "GET pub/pipe/ HTTP/1.1\r\n\r\n", 400, false},
        {"no request line", "GARBAGE\r\n\r\n", 400, true},
        {"no version", "GET /health\r\n\r\n", 400, true},
        {"two spaces", "GET  /health HTTP/1.1\r\n\r\n", 400, true},
        {"space in the address", "GET /pub/pi pe/ HTTP/1.1\r\n\r\n", 400, true},
        {"control byte in the address", "GET /pub/\x01/ HTTP/1.1\r\n\r\n", 400, true},
        {"high byte in the address", "GET /pub/\xff/ HTTP/1.1\r\n\r\n", 400, true},
        {"method not a word", "G(T /health HTTP/1.1\r\n\r\n", 400, true},
        {"long method", std::string(40, 'G') + " /health HTTP/1.1\r\n\r\n", 400, true},
        {"unknown version", "GET /health HTTP/2.0\r\n\r\n", 505, true},
        {"not HTTP", "GET /health FTP/1.1\r\n\r\n", 400, true},
        {"header without colon", "GET /health HTTP/1.1\r\nNoColon\r\n\r\n", 400, true},
        {"space before colon", "GET /health HTTP/1.1\r\nHost : x\r\n\r\n", 400, true},
        {"folded header", "GET /health HTTP/1.1\r\nX-A: 1\r\n folded\r\n\r\n", 400, true},
        {"stray carriage return", "GET /health HTTP/1.1\r\nX-A: 1\r2\r\n\r\n", 400, true},
        {"NUL in a header",
         std::string("GET /health HTTP/1.1\r\nX-A: 1\0"
                     "2\r\n\r\n",
                     33),
         400, true},
        {"long header", "GET /health HTTP/1.1\r\nX-Long: " + longValue + "\r\n\r\n", 431, true},
        {"too many headers", manyHeaders, 431, true},
        {"long address", "GET /pub/pipe-get/" + std::string(2000, '1') + " HTTP/1.1\r\n\r\n", 414, true},
        {"endless address", "GET /" + std::string(20000, 'a'), 414, true},
        {"long body", "POST /priv/add/1/1/0/x HTTP/1.1\r\nContent-Length: 2000\r\n\r\n", 413, true},
        {"huge body", "POST /x HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413, true},
        {"chunked body", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501, true},
        {"chunked and a length",
         "POST /x HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400, true},
        {"two lengths", "POST /x HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400, true},
        {"length not a number", "GET /health HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400, true},
    };
    for (const Case& c : cases) {
        // A fresh connection for each case, since many of them end with the server closing it.
        HttpConnection client(port);
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(c.bytes)) << c.what;
        const auto reply = client.Read();
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what;
        // Every string starts with the empty one, so a 200 passes here whatever its body is; other
        // statuses must carry the error prefix.
        EXPECT_TRUE(reply->body.starts_with(c.status == 200 ? "" : "error: "))
            << c.what << ": " << reply->body;
        EXPECT_EQ(reply->Header("Connection") == "close", c.closed) << c.what;
        // The header was a promise, and here it is held to: either the socket really closes, or
        // the same connection serves another request. The second also shows that the first was
        // consumed to its last byte: a body "abcd" left unread would run into the next request
        // line and spoil it.
        if (c.closed) {
            EXPECT_TRUE(client.ClosedByServer()) << c.what;
        } else {
            const auto next = client.Get("/health"); // still served
            ASSERT_TRUE(next) << c.what;
            EXPECT_EQ(next->body, "ok\n") << c.what;
        }
    }
}

TEST_F(HttpServerTest, PipelinedRequestsAreAnsweredInOrderWithTheirPostsStoredTogether) {
    Start();
    HttpConnection client(port);
    // One send, so the server reads all of it at once.
    ASSERT_TRUE(client.Send("GET /priv/add/1/10/0/Ann HTTP/1.1\r\n\r\n"
                            "GET /priv/add/2/20/0/Bob HTTP/1.1\r\n\r\n"
                            "GET /pub/pipe-get/1 HTTP/1.1\r\n\r\n"
                            "GET /priv/add/3/30/0/Cy HTTP/1.1\r\n\r\n"
                            "HEAD /pub/pipe/ HTTP/1.1\r\n\r\n"
                            "GET /pub/pipe/ HTTP/1.1\r\n\r\n"));
    // Cy's line comes from the third post, so finding it at the start of the list shows that a
    // read sees the posts sent before it in the same burst.
    const std::string all = "3|30|0|Cy|";
    // The flag marks the reply to HEAD. The reader has to be told, because that reply announces a
    // Content-Length but no body follows, and the bytes of the next reply would be taken for it.
    const std::pair<bool, std::string> expected[] = {
        {false, "ok\n"}, {false, "ok\n"}, {false, "1|10|0|Ann|"}, {false, "ok\n"}, {true, ""}, {false, all},
    };
    for (const auto& [head, start] : expected) {
        const auto reply = client.Read(head);
        ASSERT_TRUE(reply) << start;
        EXPECT_EQ(reply->status, 200) << start;
        EXPECT_TRUE(reply->body.starts_with(start)) << start << ": " << reply->body;
        if (head) {
            EXPECT_NE(reply->Header("Content-Length"), "0"); // the length of the body it would have
        }
    }
    // The read of board "pub" after two posts to it stored them first; the last post went on its own.
    EXPECT_EQ(storage.Groups(), (std::vector<std::size_t>{2, 1}));
}

TEST_F(HttpServerTest, LargeRepliesToAClientThatReadsLateArriveWholeAndInOrder) {
    // Filled directly and before Start, while no server thread can be using the storage. 3000
    // entries make one list of over 100,000 bytes.
    for (int key = 1; key <= 3000; ++key) {
        storage.Add("pub", {key, key, 0, "player " + std::to_string(key), 1'800'000'000, 0});
    }
    // With the default budget of unsent replies, and with one so small that the loop stops taking requests
    // after every reply until it has drained.
    for (const std::size_t budget : {HttpServerOptions{}.maxQueuedBytes, std::size_t{1}}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        StopServer();
        HttpServerOptions options;
        options.maxQueuedBytes = budget;
        options.threads = 1; // both clients on one loop
        Start(options);
        // The expected bodies come from the service itself, without HTTP in between, so a
        // difference below is the fault of the sending side.
        const std::string whole = service->Handle("GET", "/pub/pipe/", "10.0.0.1").body;
        const std::string first = service->Handle("GET", "/pub/pipe/1", "10.0.0.1").body;
        // Guards the premise of the test: half of the 400 replies are the whole list, so at least
        // 200 x 100,000 = 20 million bytes are waiting to go out.
        ASSERT_GT(whole.size(), 100'000u);
        // Far more than a round takes from one connection, and far more than the sockets hold. A second
        // client asks while the first one's replies are stuck: past the budget it waits, then is served.
        HttpConnection client(port);
        HttpConnection other(port);
        constexpr int asked = 400;
        std::string requests;
        for (int i = 0; i < asked; ++i) {
            // Long and short replies alternate, so one that is lost, repeated or out of turn shows
            // up as a wrong body at its index.
            requests += i % 2 == 0 ? "GET /pub/pipe/ HTTP/1.1\r\n\r\n" : "GET /pub/pipe/1 HTTP/1.1\r\n\r\n";
        }
        // All 400 requests are about 11 KB, little enough to send in one go although nobody reads
        // the replies yet.
        ASSERT_TRUE(client.Send(requests));
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the server fills both sockets
        ASSERT_TRUE(other.Send("GET /pub/pipe/1 HTTP/1.1\r\n\r\n"));
        // The first client has to be drained before the second is read. With a budget of one byte
        // the shared loop takes no request while replies are stuck, so waiting for the second
        // client first could block for ever.
        for (int i = 0; i < asked; ++i) {
            const auto reply = client.Read();
            ASSERT_TRUE(reply) << "reply " << i;
            EXPECT_EQ(reply->body, i % 2 == 0 ? whole : first) << "reply " << i;
        }
        const auto waited = other.Read();
        ASSERT_TRUE(waited);
        EXPECT_EQ(waited->body, first);
        for (HttpConnection* again : {&client, &other}) { // both read again once the replies are out
            const auto after = again->Get("/health");
            ASSERT_TRUE(after);
            EXPECT_EQ(after->body, "ok\n");
        }
    }
}

TEST_F(HttpServerTest, IdleAndSlowConnectionsAreClosed) {
    HttpServerOptions options;
    // Short, to keep the test quick; the waits below are chosen in proportion to it.
    options.timeoutSeconds = 0.2;
    Start(options);
    // Three ways to be idle: after a served request, in the middle of a head, and without having
    // sent a byte.
    HttpConnection idle(port);
    ASSERT_TRUE(idle.Get("/health"));
    HttpConnection halfHead(port);
    ASSERT_TRUE(halfHead.Send("GET /health HT"));
    HttpConnection silent(port);
    EXPECT_TRUE(idle.ClosedByServer());
    EXPECT_TRUE(halfHead.ClosedByServer());
    EXPECT_TRUE(silent.ClosedByServer());

    // A head sent a few bytes at a time never finishes; each piece must not buy more time. Bounded: the
    // pieces would take 3 s, fifteen times the time-out.
    HttpConnection dribble(port);
    ASSERT_TRUE(dribble.Send("GET /health HTTP/1.1\r\n"));
    bool closed = false;
    for (int i = 0; i < 60 && !closed; ++i) {
        // A quarter of the time-out, so a timer that started again with every piece would never
        // run out.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The send that first meets a closed peer can still succeed, because the reset comes back
        // later; hence the loop instead of one check. A failed send is the sign that the server
        // has hung up.
        closed = !dribble.Send("X: 1\r\n");
    }
    EXPECT_TRUE(closed);
}

TEST_F(HttpServerTest, AClientThatStopsReadingIsClosed) {
    for (int key = 1; key <= 3000; ++key) {
        storage.Add("pub", {key, key, 0, "player " + std::to_string(key), 1'800'000'000, 0});
    }
    HttpServerOptions options;
    options.timeoutSeconds = 0.2;
    Start(options);
    // Taken from the service, to know how much a client that did read would have received.
    const std::size_t replySize = service->Handle("GET", "/pub/pipe/", "10.0.0.1").body.size();
    // Far more than the sockets of both ends hold: the server's replies stop moving until it gives up.
    constexpr std::size_t asked = 300;
    HttpConnection client(port);
    std::string requests;
    for (std::size_t i = 0; i < asked; ++i) {
        requests += "GET /pub/pipe/ HTTP/1.1\r\n\r\n";
    }
    ASSERT_TRUE(client.Send(requests));
    std::this_thread::sleep_for(std::chrono::seconds(1)); // not reading, five times the time-out
    const auto drained = client.DrainUntilClosed();
    ASSERT_TRUE(drained);
    // The product counts the bodies without their heads, so a server that had sent everything
    // would exceed it. Staying below shows that the connection was given up with replies unsent.
    EXPECT_LT(*drained, asked * replySize);
}

TEST_F(HttpServerTest, ConnectionsPastTheCapAreClosed) {
    HttpServerOptions options;
    options.maxConnections = 2;
    Start(options);
    HttpConnection first(port);
    HttpConnection second(port);
    // Waiting for both answers makes sure the server has accepted these two before the third
    // arrives; a finished connect alone shows just that the kernel queued it.
    ASSERT_TRUE(first.Get("/health"));
    ASSERT_TRUE(second.Get("/health"));
    HttpConnection third(port);
    ASSERT_TRUE(third.Connected()); // the kernel takes it; the server closes it unanswered
    // The result is ignored on purpose: the server may have closed the connection already, and
    // then the send can fail.
    third.Send("GET /health HTTP/1.1\r\n\r\n");
    EXPECT_FALSE(third.Read());
    EXPECT_TRUE(first.Get("/health")); // those within the cap are still served
}

// One address that opens connections and leaves them idle keeps only its share of them, and the other
// clients are still served; a connection that closes gives its place back. Behind a proxy, which is
// the peer of every connection, the share is not applied.
TEST_F(HttpServerTest, OneAddressCannotTakeEveryConnection) {
    for (const bool behindProxy : {false, true}) {
        SCOPED_TRACE(behindProxy ? "behind a proxy" : "facing clients");
        StopServer();
        HttpServerOptions options;
        // The two limits are far apart, so the count of answers tells which of them was applied.
        options.maxConnections = 20;
        options.maxConnectionsPerAddress = 5;
        options.behindProxy = behindProxy;
        Start(options);
        std::vector<std::unique_ptr<HttpConnection>> idle;
        for (int i = 0; i < 30; ++i) {
            idle.push_back(std::make_unique<HttpConnection>(port, "127.0.0.2"));
            // Holds even for connections the server will drop, since the kernel completes the
            // handshake; who was let in shows in the answers below.
            ASSERT_TRUE(idle.back()->Connected());
        }
        int answered = 0;
        for (const auto& connection : idle) {
            answered += connection->Get("/health") ? 1 : 0;
        }
        // 30 connections from one address: facing clients, 5 fit its share and 25 are dropped;
        // behind a proxy the total cap of 20 decides.
        EXPECT_EQ(answered, behindProxy ? 20 : 5);
        // Here all 20 places are taken, so a client from another address would be turned away too
        // and the rest does not apply.
        if (behindProxy) {
            continue;
        }
        // Five of twenty places are in use, so another address must get in at once.
        HttpConnection other(port, "127.0.0.3");
        EXPECT_TRUE(other.Get("/health"));
        // Destroying the clients closes their sockets, which should free the address's share.
        idle.clear();
        bool again = false;
        for (int i = 0; i < 100 && !again; ++i) { // bounded: the server sees the closes within a round
            // The connection is a temporary and closes at the end of this statement, so a refused
            // try does not hold a place against the next. At 20 ms a pause the loop gives up after
            // about 2 s.
            again = HttpConnection(port, "127.0.0.2").Get("/health").has_value();
            if (!again) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        EXPECT_TRUE(again);
    }
}

// A page on an allowed origin may read every reply, errors included, and gets its preflights answered;
// other pages, and every page when no origin is allowed, get no CORS header at all.
TEST_F(HttpServerTest, AllowedOriginsGetCorsHeadersAndPreflightAnswers) {
    struct Case {
        const char* what;
        std::vector<std::string> allowed;
        std::string request;
        int status;
        std::string allowOrigin; // "": no Access-Control-Allow-Origin
        // Whether the reply must carry the answer to a preflight, not whether the request is one:
        // a preflight from a page that is not allowed has false here and gets the plain 405 of any
        // OPTIONS request.
        bool preflight;
    };
    const std::vector<std::string> two = {"https://game.example", "http://127.0.0.1:8080"};
    // This and the preflight below stop before the blank line that ends a head, so that a case can
    // add its Origin header; the case without an origin adds the blank line alone.
    const std::string list = "GET /pub/pipe/ HTTP/1.1\r\n";
    const std::string preflight =
        "OPTIONS /priv/add/1/1/0/x HTTP/1.1\r\nAccess-Control-Request-Method: GET\r\n"
        "Access-Control-Request-Headers: x-velmora, accept\r\n";
    const Case cases[] = {
        {"none allowed", {}, list + "Origin: https://game.example\r\n\r\n", 200, "", false},
        {"none allowed: a preflight", {}, preflight + "Origin: https://game.example\r\n\r\n", 405, "", false},
        {"an allowed page", two, list + "Origin: https://game.example\r\n\r\n", 200, "https://game.example",
         false},
        {"the other one", two, list + "Origin: http://127.0.0.1:8080\r\n\r\n", 200, "http://127.0.0.1:8080",
         false},
        {"an error", two, "GET /nope/pipe/ HTTP/1.1\r\nOrigin: https://game.example\r\n\r\n", 404,
         "https://game.example", false},
        {"another page", two, list + "Origin: https://evil.example\r\n\r\n", 200, "", false},
        {"not a page", two, list + "\r\n", 200, "", false},
        {"a preflight", two, preflight + "Origin: https://game.example\r\n\r\n", 204, "https://game.example",
         true},
        {"another page's preflight", two, preflight + "Origin: https://evil.example\r\n\r\n", 405, "", false},
        {"any page", {"*"}, list + "Origin: https://evil.example\r\n\r\n", 200, "*", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StopServer();
        HttpServerOptions options;
        options.allowedOrigins = c.allowed;
        Start(options);
        HttpConnection client(port);
        ASSERT_TRUE(client.Send(c.request));
        const auto reply = client.Read();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->Header("Access-Control-Allow-Origin"), c.allowOrigin);
        // A reply that names one origin is right for that page alone, so caches must be told that
        // it varies. The star is the same for everybody, and a reply without CORS headers is
        // expected to go without Vary too.
        EXPECT_EQ(reply->Header("Vary"), c.allowOrigin.empty() || c.allowOrigin == "*" ? "" : "Origin");
        EXPECT_EQ(reply->Header("Access-Control-Allow-Methods"), c.preflight ? "GET, HEAD" : "");
        // The list from the request comes back as it was sent.
        EXPECT_EQ(reply->Header("Access-Control-Allow-Headers"), c.preflight ? "x-velmora, accept" : "");
        // Scripts cannot read Retry-After across origins unless it is exposed. A preflight is
        // handled by the browser and never reaches a script, so its answer goes without.
        EXPECT_EQ(reply->Header("Access-Control-Expose-Headers"),
                  c.allowOrigin.empty() || c.preflight ? "" : "Retry-After");
        // The connection goes on, and a preflight wrote nothing.
        const auto entry = client.Get("/pub/pipe-get/1");
        ASSERT_TRUE(entry);
        // The storage is shared by all cases, so a write that slipped through in an earlier one
        // would be found here as well.
        EXPECT_EQ(entry->status, 404);
    }
}

TEST_F(HttpServerTest, TheForwardedAddressCountsOnlyBehindAProxy) {
    for (const bool behindProxy : {false, true}) {
        SCOPED_TRACE(behindProxy ? "behind a proxy" : "facing clients");
        StopServer();
        HttpServerOptions options;
        options.behindProxy = behindProxy;
        Start(options, {1, 60}); // one write a minute per address
        HttpConnection client(port);
        // The proxy's entry is the last; the client may have sent the rest.
        const std::string firstWrite =
            "GET /priv/add/1/1/0/x HTTP/1.1\r\nX-Forwarded-For: 198.51.100.1\r\n\r\n";
        const std::string secondWrite =
            "GET /priv/add/1/2/0/x HTTP/1.1\r\nX-Forwarded-For: 198.51.100.1, 203.0.113.9\r\n\r\n";
        const std::string spoofed =
            "GET /priv/add/1/3/0/x HTTP/1.1\r\nX-Forwarded-For: 203.0.113.9, 198.51.100.1\r\n\r\n";
        ASSERT_TRUE(client.Send(firstWrite));
        EXPECT_EQ(client.Read()->status, 200);
        ASSERT_TRUE(client.Send(secondWrite));
        EXPECT_EQ(client.Read()->status, behindProxy ? 200 : 429);
        ASSERT_TRUE(client.Send(spoofed));
        EXPECT_EQ(client.Read()->status, 429); // the same last address as the first write, or the same peer
    }
}

TEST_F(HttpServerTest, TheAccessLogHasALinePerRequestAndNoPrivateCode) {
    platform::test::TempFolder folder;
    // Opened for writing and reading, so the test can read the lines back through the handle the
    // server wrote with.
    std::FILE* log = std::fopen((folder / "access.log").c_str(), "w+");
    ASSERT_NE(log, nullptr);
    HttpServerOptions options;
    // The handle stays the test's own: it has to remain open while the server runs, and the test
    // closes it.
    options.accessLog = log;
    Start(options);
    {
        HttpConnection client(port);
        ASSERT_TRUE(client.Send("GET /priv/add/1/1/0/x HTTP/1.1\r\n\r\nGET /pub/pipe/ HTTP/1.1\r\n\r\n"));
        ASSERT_TRUE(client.Read());
        ASSERT_TRUE(client.Read());
        ASSERT_TRUE(client.Get("/nope"));
        HttpConnection broken(port);
        // No version, so the line cannot be split into method and address. The code could be
        // anywhere in it, and the log shows dashes in place of both.
        ASSERT_TRUE(broken.Send("BROKEN /priv\r\n\r\n"));
        ASSERT_TRUE(broken.Read());
    }
    StopServer(); // writes what is left
    EXPECT_TRUE(served);
    std::rewind(log);
    std::string text;
    char buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, log)) > 0;) {
        text.append(buffer, got);
    }
    std::fclose(log);
    // One line each for the post, the list, the unknown address and the broken request.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    EXPECT_EQ(text.find("priv"), std::string::npos) << text;
    // The 3 agrees with the length of the post's reply, "ok\n". The code is replaced and the rest
    // of the address stays readable.
    EXPECT_NE(text.find(" 127.0.0.1 GET /[redacted]/add/1/1/0/x 200 3 "), std::string::npos) << text;
    EXPECT_NE(text.find(" 127.0.0.1 - - 400 "), std::string::npos) << text;
}

// The file must be open for reading as well as writing. Rewinding is more than a move to the
// start: C requires a flush or a repositioning between writing a stream and reading it.
std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    return text;
}

// Lower case, percent-escapes undone (three times over), as a reader of the log could read it.
std::string Plain(std::string text) {
    // One round more than the codes below are ever escaped: "%2561" becomes "%61", then "a", and
    // the third round leaves it alone.
    for (int round = 0; round < 3; ++round) {
        std::string decoded;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A percent sign without two hex digits after it is copied as it stands. The check
            // also keeps std::stoi from throwing on text that is no number.
            if (text[i] == '%' && i + 2 < text.size() &&
                std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += text[i];
            }
        }
        text = decoded;
    }
    // Comes after the decoding, which can bring forth new capitals: "%41" is "A" first and "a"
    // after this.
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Requests of every shape carry a private code, as it is or nearly (a character in five changed, added
// or dropped, another letter case, escaped once or twice), anywhere in the request line: no line of the
// log may show the code, the near miss that was sent, or half of the code in one stretch.
TEST_F(HttpServerTest, NoRequestShapeGetsAPrivateCodeIntoTheAccessLog) {
    platform::test::TempFolder folder;
    std::FILE* log = std::fopen((folder / "access.log").c_str(), "w+");
    ASSERT_NE(log, nullptr);
    HttpServerOptions options;
    options.accessLog = log;
    options.threads = 1; // the log's lines in the order of the requests
    // One code of words with hyphens, a short one and a long one of mixed letters and digits. The
    // shapes below use the public names, so these have to change together.
    const std::vector<Board> boards = {{"scores", "velmora-dev-private"},
                                       {"weekly", "k9Q-x_42"},
                                       {"all", "Zq7wWn0rT5mBv2Lc8YhpXsKd6Fu1Je4Ga9"}};
    Start(options, {0, 1}, boards);

    // A fixed seed repeats the same requests from run to run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20270104);
    // An index from 0 to count - 1. The count must not be 0, or the subtraction wraps round to the
    // largest value.
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    // Includes the characters that divide an address, such as / ? & and =, so an insertion can cut
    // a code in two. There is no space, which would split the request line, and no percent sign,
    // which the escaping below relies on.
    const std::string inserted = "abcXYZ019-_.~!$'()*+:@/?&=;,";
    // Three independent steps: one edit in half of the calls, changed letter case in half,
    // escaping in a third. Some codes therefore pass through exactly as they are.
    const auto nearMiss = [&](std::string code) {
        if (pick(2) == 0) {
            const std::size_t at = pick(code.size());
            switch (pick(3)) {
            case 0:
                // An x becomes y, so that the character really changes.
                code[at] = code[at] == 'x' ? 'y' : 'x';
                break;
            case 1:
                code.insert(at, 1, inserted[pick(inserted.size())]);
                break;
            default:
                code.erase(at, 1);
            }
        }
        if (pick(2) == 0) {
            for (char& c : code) {
                if (pick(3) == 0) {
                    c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                                      : std::toupper(c));
                }
            }
        }
        if (pick(3) == 0) {
            std::string escaped;
            const bool twice = pick(2) == 0;
            for (const char c : code) {
                char hex[8];
                // The cast keeps the value within two digits; a negative char would be widened and
                // print more.
                std::snprintf(hex, sizeof hex, pick(2) == 0 ? "%%%02X" : "%%%02x",
                              static_cast<unsigned char>(c));
                escaped += pick(3) == 0 ? std::string(hex) : std::string(1, c);
            }
            // Every percent sign here began an escape, so replacing them all escapes those
            // characters a second time: "%6B" becomes "%256B".
            code = twice ? std::regex_replace(escaped, std::regex("%"), "%25") : escaped;
        }
        return code;
    };
    // {V} is the code, {K} a number and {N} a name. The shapes put the code behind extra or
    // escaped slashes, in full addresses, in queries and fragments, and in the place of the name,
    // where a rule that looks at the first path segment alone would miss it.
    const std::string shapes[] = {
        "/{V}/add/{K}/9/0/{N}",
        "//{V}/add/{K}/9/0/{N}",
        "///{V}/add/{K}/9/0/{N}",
        "http://host/{V}/add/{K}/9/0/{N}",
        "https://host:8765//{V}/add/{K}/9/0/{N}",
        "{V}/add/{K}/9/0/{N}",
        "/health/{V}",
        "/{V}",
        "/scores/pipe/?code={V}",
        "/scores/pipe?{V}",
        "/weekly/pipe-get/{K}?a=1&{V}=2",
        "/weekly/pipe-get/{K};{V}",
        "/{V}%2Fadd%2F{K}",
        "/%2F%2F{V}/add/{K}/9/0/{N}",
        "/x/add/{K}/9/0/{V}",
        "/x/add/{K}/9/0/{N}+{V}+{N}",
        "/{V}?t={V}",
        "/all/pipe/{K}#{V}",
    };
    const char* names[] = {"Ann", "Bob+Lee", "Jos%c3%a9"};
    const char* methods[] = {"GET", "GET", "HEAD", "POST", "OPTIONS"};

    // The variant is kept beside its request because the log is checked after the server has
    // stopped.
    struct Sent {
        std::string request;
        std::string variant;
    };
    std::vector<Sent> sent;
    auto client = std::make_unique<HttpConnection>(port);
    for (int i = 0; i < 3000; ++i) {
        const std::string variant = nearMiss(boards[pick(std::size(boards))].privateCode);
        std::string method = methods[pick(std::size(methods))];
        std::string target = shapes[pick(std::size(shapes))];
        if (pick(10) == 0) {
            method = variant; // a code where the method goes
            target = "/scores/pipe/";
        }
        // The code goes in last, so that nothing in it is taken for a mark.
        for (const auto& [mark, by] :
             {std::pair<std::string, std::string>{"{K}", std::to_string(pick(100) + 1)},
              {"{N}", names[pick(std::size(names))]},
              {"{V}", variant}}) {
            // The search goes on behind the inserted text, so nothing in it is replaced again, and
            // a shape with the same mark twice has both filled in.
            for (std::size_t at = target.find(mark); at != std::string::npos;
                 at = target.find(mark, at + by.size())) {
                target.replace(at, mark.size(), by);
            }
        }
        const std::string request = method + " " + target + " HTTP/1.1";
        ASSERT_TRUE(client->Send(request + "\r\nHost: x\r\n\r\n")) << request;
        // Waiting for each reply before sending the next request, with one server thread, is what
        // lets log line i be matched with request i.
        const auto reply = client->Read(method == "HEAD");
        ASSERT_TRUE(reply) << request;
        sent.push_back({request, variant});
        // Many of these requests are refused and cost the connection; the next one needs a new
        // one.
        if (reply->Header("Connection") == "close") {
            client = std::make_unique<HttpConnection>(port);
        }
    }
    StopServer();
    const std::string text = ReadAll(log);
    std::fclose(log);

    std::vector<std::string> lines;
    for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // The lines are paired with the requests by index, so one missing or extra line would make all
    // later comparisons meaningless.
    ASSERT_EQ(lines.size(), sent.size());
    int failures = 0;
    for (std::size_t i = 0; i < lines.size() && failures < 5; ++i) {
        const std::string plain = Plain(lines[i]);
        // Log line and variant pass through the same decoding, so the variant is found whether the
        // log shows it escaped or not.
        std::vector<std::string> shown = {Plain(sent[i].variant)};
        for (const Board& board : boards) {
            const std::string code = Plain(board.privateCode);
            // Half is rounded up. For "k9Q-x_42", 8 characters, the pieces are 4 long and start at
            // 0 to 4, from "k9q-" to "x_42" in lower case; a longer stretch in the log contains
            // one of them.
            for (std::size_t at = 0; at + (code.size() + 1) / 2 <= code.size(); ++at) {
                shown.push_back(code.substr(at, (code.size() + 1) / 2));
            }
        }
        for (const std::string& secret : shown) {
            if (plain.find(secret) != std::string::npos) {
                ADD_FAILURE() << "\"" << secret << "\" is in the log line " << lines[i] << "\nof "
                              << sent[i].request;
                ++failures;
                break;
            }
        }
        // The other half of the check: each request carried a code or a near miss, so a line with
        // neither the mark nor the dashes means that it was not recognised, even if the search
        // above found nothing.
        if (lines[i].find("[redacted]") == std::string::npos && lines[i].find(" - - ") == std::string::npos) {
            ADD_FAILURE() << "nothing was redacted in " << lines[i] << "\nof " << sent[i].request;
            ++failures;
        }
    }
}

TEST_F(HttpServerTest, StopFromAnotherThreadEndsRunWithClientsConnected) {
    Start();
    HttpConnection idle(port);
    // The answer proves that the server has taken this connection before it is told to stop.
    ASSERT_TRUE(idle.Get("/health"));
    std::thread([this] { server->Stop(); }).join();
    // Joined directly and not through StopServer, which would call Stop once more; the one call
    // from the other thread has to be enough. The destructor then finds nothing left to join.
    serving.join();
    EXPECT_TRUE(served);
    EXPECT_FALSE(server->Running());
    // The server object still exists at this point, so the client was let go by the stop itself
    // and not by the destructor.
    EXPECT_TRUE(idle.ClosedByServer());
}

} // namespace
} // namespace service::test
