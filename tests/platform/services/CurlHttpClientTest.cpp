/*
 * Runs a real HTTP client against a small server on the loopback interface, then a scripted client
 * with no network behind it, and checks what a finished request reports. Get hands back a request
 * handle at once, and Poll, called on the test's own thread, moves transfers along until Done
 * turns true and Result can be read. The server answers from its own threads, which share a stop
 * flag with its destructor. Network failures and HTTP error statuses are kept apart by two
 * separate flags in the result.
 */
#include "platform/services/CurlHttpClient.h"
#include "platform/services/internal/FakeHttpClient.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::test {
namespace {

using namespace std::chrono_literals;

// A small HTTP server on 127.0.0.1 with an ephemeral port, run on its own thread, one thread per
// connection. Paths: /ok (200 with a body), /missing (404), /hang (reads the request, never answers),
// /big and /bigstream (2 MiB, with and without a Content-Length).
class LoopbackServer {
  public:
    LoopbackServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and bind picks a free one; getsockname then writes the chosen
        // number back into the same struct.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            listen(listener, 16) != 0) {
            throw std::runtime_error("loopback server: no socket");
        }
        port = ntohs(address.sin_port);
        // Started in the constructor body, when the socket already listens and every member
        // exists, including `connections`, which is declared after `acceptor` and filled by this
        // thread.
        acceptor = std::thread([this] { Accept(); });
    }
    ~LoopbackServer() {
        stopping = true;
        // The acceptor goes first: once it has ended, nothing can add to `connections` while the
        // loop below walks it. The listener is closed last because the acceptor polls it until
        // then.
        acceptor.join();
        for (std::thread& connection : connections) {
            connection.join();
        }
        close(listener);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

  private:
    // Waits for `fd` to become readable, giving up when the server stops.
    bool WaitReadable(int fd) const {
        // The flag is looked at again after each 20 ms poll, so a waiting thread notices the
        // destructor within about that time.
        while (!stopping) {
            pollfd entry{fd, POLLIN, 0};
            // A hang-up or socket error also gives a positive result, so true can mean that the
            // next recv reports the end of the connection rather than data.
            if (poll(&entry, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    }

    void Accept() {
        while (WaitReadable(listener)) {
            const int client = accept(listener, nullptr, nullptr);
            if (client >= 0) {
                // The socket number is captured by value because the local is gone by the next
                // round. Serve owns the socket from here and closes it on both of its ways out.
                connections.emplace_back([this, client] { Serve(client); });
            }
        }
    }

    void Serve(int client) {
        std::string request;
        char buffer[4096];
        // The request head may arrive in several pieces, so reading goes on until the blank line
        // that ends it.
        while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            // Zero means the peer closed and a negative value is an error; either way, what has
            // arrived so far is still checked below.
            if (got <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        if (!request.starts_with("GET ")) {
            close(client);
            return;
        }
        // For "GET /ok HTTP/1.1" the search from index 4 finds the space at 7, so 7 - 4 = 3
        // characters are taken: "/ok".
        const std::string path = request.substr(4, request.find(' ', 4) - 4);
        // 2,097,152 bytes, twice the 1 MiB cap that the fixture gives its client.
        const std::string big(std::size_t{2} * 1024 * 1024, 'x');
        if (path == "/ok") {
            // The length must match the body exactly: 16 bytes for the first line and 8 for the
            // second, newlines included.
            Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 24\r\nConnection: close\r\n\r\n"
                         "0|120|Ann|0|x|0\n1|90|Bo\n");
        } else if (path == "/missing") {
            Send(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        } else if (path == "/big") {
            Send(client, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) +
                             "\r\nConnection: close\r\n\r\n" + big);
        } else if (path == "/bigstream") {
            // Without a Content-Length the body ends where the connection closes, so the client
            // can find out that it is too large only while the bytes arrive.
            Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big);
        } else if (path == "/hang") {
            WaitReadable(client); // until the client gives up and closes, or the server stops
        }
        close(client);
    }

    static void Send(int client, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
            // to a closed connection into an error return; otherwise SIGPIPE would end the whole
            // test process.
            const ssize_t count = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                return; // the client hung up, as it does on a reply over its cap
            }
            sent += static_cast<std::size_t>(count);
        }
    }

    int listener = -1;
    int port = 0;
    // Atomic because the destructor sets it while the acceptor and the connection threads read it.
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::vector<std::thread> connections; // touched by the acceptor thread only, until it is joined
};

// Polls like the engine's tick until the request is done; bounded, so a broken client fails the test
// instead of hanging it.
HttpResult Await(HttpClient& client, const HttpRequest& request) {
    // A steady clock, so a change of the system time cannot shorten or stretch the limit. 20 s is
    // far above the fixture's time-outs of 1 s.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!request.Done() && std::chrono::steady_clock::now() < giveUp) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    // EXPECT rather than ASSERT, since gtest's fatal checks can be used only in functions that
    // return void.
    EXPECT_TRUE(request.Done()) << "request never completed";
    return request.Result();
}

// A port on which nothing listens: bound once to get a free number, then closed.
int ClosedPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free port");
    }
    // The port was bound but never listened on, so a later connection attempt to it is refused.
    close(probe);
    return ntohs(address.sin_port);
}

class CurlHttpClientTest : public ::testing::Test {
  protected:
    // Declared before the client and therefore destroyed after it, so the server is still running
    // while the client shuts down.
    LoopbackServer server;
    // Short time-outs so the hanging case ends quickly; the game uses 10 s and 30 s.
    CurlHttpClient client{CurlHttpOptions{1000ms, 1000ms, std::size_t{1024} * 1024}};
};

TEST_F(CurlHttpClientTest, ReplyWithBodyCompletesOnlyThroughPoll) {
    const HttpRequest request = client.Get(server.Url("/ok"));
    const HttpRequest copy = request; // NOLINT(performance-unnecessary-copy-initialization): copies share
    EXPECT_FALSE(request.Done());     // Get never blocks
    const HttpResult result = Await(client, request);
    EXPECT_FALSE(result.isNetworkError);
    EXPECT_FALSE(result.isHttpError);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.text, "0|120|Ann|0|x|0\n1|90|Bo\n");
    // The copy was taken before the reply came, so it can be done only if both handles refer to
    // the same request state.
    EXPECT_TRUE(copy.Done());
    EXPECT_EQ(copy.Result().text, result.text);
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(CurlHttpClientTest, NotFoundIsAnHttpErrorWithItsBody) {
    // The temporary request lives until Await has returned, because it is bound to a reference for
    // the whole call.
    const HttpResult result = Await(client, client.Get(server.Url("/missing")));
    EXPECT_FALSE(result.isNetworkError);
    EXPECT_TRUE(result.isHttpError);
    EXPECT_EQ(result.status, 404);
    EXPECT_NE(result.error.find("404"), std::string::npos) << result.error;
    EXPECT_EQ(result.text, "not found");
}

TEST_F(CurlHttpClientTest, FailuresEndAsNetworkErrorsWithAClearText) {
    struct Case {
        std::string url;
        std::string errorContains;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok", "onnect"},
        {server.Url("/hang"), "timed out"},
        {server.Url("/big"), "reply too large"},
        {server.Url("/bigstream"), "reply too large"},
        {"ftp://127.0.0.1/file", "ftp"},
        {"not a url at all", ""},
    };
    // All at once, as the multi interface runs them side by side.
    std::vector<HttpRequest> requests;
    // Every request is started before the first wait, so the slow cases overlap instead of adding
    // up their time-outs.
    for (const Case& entry : cases) {
        requests.push_back(client.Get(entry.url));
    }
    for (std::size_t index = 0; index < requests.size(); ++index) {
        // Poll belongs to the client, not to one request, so waiting for one case also advances
        // those after it.
        const HttpResult result = Await(client, requests[index]);
        SCOPED_TRACE(cases[index].url);
        EXPECT_TRUE(result.isNetworkError);
        EXPECT_FALSE(result.isHttpError);
        EXPECT_FALSE(result.error.empty());
        EXPECT_NE(result.error.find(cases[index].errorContains), std::string::npos) << result.error;
        EXPECT_EQ(result.text, "");
    }
}

// No Poll is called here: WaitForAll has to drive the transfers itself, and a request that fails
// counts as completed.
TEST_F(CurlHttpClientTest, WaitForAllReturnsOnceEveryRequestHasCompleted) {
    const HttpRequest ok = client.Get(server.Url("/ok"));
    const HttpRequest hang = client.Get(server.Url("/hang")); // ends at the 1 s time-out
    client.WaitForAll();
    EXPECT_EQ(ok.Result().text, "0|120|Ann|0|x|0\n1|90|Bo\n");
    EXPECT_TRUE(hang.Done());
    EXPECT_TRUE(hang.Result().isNetworkError);
    EXPECT_EQ(client.PendingCount(), 0u);
    client.WaitForAll(); // nothing pending: returns at once
}

TEST(CurlHttpClient, ShuttingDownFinishesPendingRequests) {
    LoopbackServer server;
    // Declared outside the block so that the handle outlives the client and can be asked for its
    // result afterwards.
    HttpRequest request;
    {
        CurlHttpClient client;
        request = client.Get(server.Url("/hang"));
        // Gives the transfer a chance to start, so the client is destroyed with work under way.
        // /hang never answers, so the request can be done only because the client's destructor
        // finished it.
        client.Poll();
    }
    EXPECT_TRUE(request.Done());
    EXPECT_TRUE(request.Result().isNetworkError);
}

TEST(FakeHttpClient, ScriptedRepliesCompleteOnTheNextPoll) {
    FakeHttpClient client;
    client.ReplyText("http://board/list", "a|1\n");
    client.Reply("http://board/missing", {false, true, 404, "HTTP error 404", ""});
    client.Hang("http://board/slow");

    const HttpRequest list = client.Get("http://board/list");
    const HttpRequest missing = client.Get("http://board/missing");
    const HttpRequest slow = client.Get("http://board/slow");
    // A URL with no script does not stay pending: the next Poll ends it as a network error.
    const HttpRequest unknown = client.Get("http://board/other");
    EXPECT_FALSE(list.Done());
    client.Poll();
    EXPECT_EQ(list.Result().text, "a|1\n");
    EXPECT_TRUE(missing.Result().isHttpError);
    EXPECT_TRUE(unknown.Done());
    EXPECT_TRUE(unknown.Result().isNetworkError);
    EXPECT_FALSE(slow.Done());

    // Scripting a reply for a hanging URL also releases a request already waiting on it, at the
    // next Poll.
    client.ReplyText("http://board/slow", "late");
    client.Poll();
    EXPECT_EQ(slow.Result().text, "late");
    // Four calls to Get were made; the late reply completes an old request and adds none.
    EXPECT_EQ(client.Requests().size(), 4u);
}

} // namespace
} // namespace platform::test
