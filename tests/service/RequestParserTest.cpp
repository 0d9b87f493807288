/*
 * Runs the request parser over two kinds of input and judges what it reports back. The first test
 * gives it fixed requests and compares each parsed field, with a second request waiting behind the
 * first. The second test damages valid requests at random and lets the shared fuzz checks decide
 * whether the parser's answer is consistent, so those rules live in one place.
 */
#include "service/RequestParser.h"

#include "fuzz/RequestChecks.h"

#include <gtest/gtest.h>

#include <random>

namespace service {
namespace {

TEST(RequestParser, ReadsWhatTheServerActsOn) {
    struct Case {
        std::string bytes;
        std::string method, target, forwardedFor;
        bool http10, keepAlive;
    };
    // HTTP/1.1 keeps the connection open unless told otherwise and HTTP/1.0 closes it unless told
    // otherwise, so both defaults and both overrides appear here. With "keep-alive, close" the
    // close wins, and of two forwarded-for headers the last one counts, without its surrounding
    // spaces.
    const Case cases[] = {
        {"GET /pub/pipe/10 HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "/pub/pipe/10", "", false, true},
        {"HEAD /health HTTP/1.0\r\n\r\n", "HEAD", "/health", "", true, false},
        {"GET / HTTP/1.0\r\nconnection: Keep-Alive\r\n\r\n", "GET", "/", "", true, true},
        {"GET / HTTP/1.1\r\nConnection: keep-alive, close\r\n\r\n", "GET", "/", "", false, false},
        {"GET / HTTP/1.1\r\nX-Forwarded-For: 1.2.3.4\r\nx-forwarded-for:  5.6.7.8 \r\n\r\n", "GET", "/",
         "5.6.7.8", false, true},
    };
    for (const Case& c : cases) {
        ParsedRequest request;
        // The length must stop at the first request. For the HEAD case that is 25 bytes, although
        // 47 are passed in.
        const std::string bytes = c.bytes + "GET /next HTTP/1.1\r\n\r\n"; // the views point into it
        const ParseResult result = ParseRequest(bytes, {}, request);
        ASSERT_EQ(result.outcome, ParseOutcome::Complete) << c.bytes << result.why;
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.forwardedFor, c.forwardedFor);
        EXPECT_EQ(request.http10, c.http10) << c.bytes;
        EXPECT_EQ(request.keepAlive, c.keepAlive) << c.bytes;
        EXPECT_EQ(request.length, c.bytes.size()) << c.bytes;
    }
}

// Mutations of valid requests (seeded, so a failure repeats): whatever the parser says must hold up, by
// the rules the fuzz target checks too.
TEST(RequestParser, HoldsUpUnderMutatedRequests) {
    const std::string seeds[] = {
        "GET /pub/pipe/10 HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nUser-Agent: x\r\n\r\n",
        "GET /priv/add/5/120/0/Jos%c3%a9 HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
        "POST /pub/pipe/ HTTP/1.1\r\nContent-Length: 5\r\nX-Forwarded-For: 1.2.3.4, 5.6.7.8\r\n\r\nhello",
        "HEAD /health HTTP/1.1\nConnection: close\n\n",
        "\r\nGET /pub/pipe-get/1?t=5 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
    };
    const char interesting[] = {' ', '\r', '\n', ':', ',', '\0', '\t', '0', '9', 'H', '/', '\x7f', '\xff'};
    std::mt19937 random(20261224);
    const RequestLimits limits = fuzz::SmallLimits();
    for (int round = 0; round < 20'000; ++round) {
        std::string bytes = seeds[random() % std::size(seeds)];
        for (int changes = 1 + static_cast<int>(random() % 4); changes > 0; --changes) {
            // The empty case avoids a modulo by zero. Position 0 is still valid there for insert,
            // erase, substr and resize.
            const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
            switch (random() % 5) {
            case 0:
                if (!bytes.empty()) {
                    bytes[at] = interesting[random() % std::size(interesting)];
                }
                break;
            case 1:
                bytes.insert(at, 1, interesting[random() % std::size(interesting)]);
                break;
            case 2:
                bytes.erase(at, 1 + random() % 8);
                break;
            case 3:
                // Repeats up to 299 bytes in place, which can double headers or push a head past
                // the small limit. The substr makes a copy first, so the string isn't inserted
                // from itself.
                bytes.insert(at, bytes.substr(at, random() % 300));
                break;
            default:
                bytes.resize(at);
                break;
            }
        }
        // The same bytes run under the small limits, where size errors come early, and under the
        // defaults, where the parser gets further into them.
        for (const RequestLimits& tried : {limits, RequestLimits{}}) {
            const std::string broken = fuzz::RequestHoldsUp(bytes, tried);
            ASSERT_EQ(broken, "") << "round " << round << ", max head " << tried.maxHead << ": " << bytes;
        }
    }
}

} // namespace
} // namespace service
