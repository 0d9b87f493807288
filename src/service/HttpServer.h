#pragma once

#include "service/AccessLog.h"
#include "service/Service.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace service {

struct HttpServerOptions {
    int threads = 0;                // event loops; 0: one per processor the service may run on
    std::FILE* accessLog = nullptr; // one line per request; nullptr: none
    bool behindProxy = false;       // the client address is the last entry of X-Forwarded-For
    int maxConnections = 10'000;    // open at once; more are closed as soon as they are accepted
    // Open at once from one client address (an IPv6 client by its /64 network, as the write limit counts),
    // so that one address can't take every connection; 0: no limit. Not applied behind a proxy, where
    // every connection comes from the proxy.
    int maxConnectionsPerAddress = 100;
    double timeoutSeconds = 5; // for an idle connection, a slow request head or a stuck reply
    // Reply bytes a loop holds unsent before it takes no more requests until they drain, so that clients
    // who pipeline large reads and never read the replies can't make it hold memory without bound.
    std::size_t maxQueuedBytes = std::size_t{64} << 20;
    // Origins (scheme://host[:port], or "*" for any) of pages that may read the replies: their requests
    // get CORS headers and their preflights (OPTIONS) an answer. None by default.
    std::vector<std::string> allowedOrigins;
};

// Serves a Service over HTTP/1.1 (and 1.0) with keep-alive and pipelining: a few event loops, each with
// its own epoll, share the listening socket and serve many non-blocking connections. A loop reads what its
// ready connections sent, answers all their complete requests with one Service::HandleAll (so their posts
// are stored together) and writes each connection's replies with one send.
class HttpServer {
  public:
    HttpServer(Service& service, HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the address; returns the port (the chosen one for port 0), or -1 when it can't be bound.
    int Bind(const std::string& host, int port);

    // Serves until Stop; false when it couldn't serve (not bound, no epoll).
    bool Run();

    // Whether Run is serving.
    bool Running() const { return running; }

    // Stops accepting, answers the requests already read and makes Run return. Safe from any thread, and
    // before Run too (Run then returns at once).
    void Stop();

  private:
    class Loop;

    Service& service;
    HttpServerOptions options;
    std::unique_ptr<AccessLog> accessLog;
    int listener = -1;
    std::vector<std::unique_ptr<Loop>> loops;
    std::atomic<bool> running = false;
    std::atomic<bool> stopping = false;
    // Counts a new connection from `address` against the caps; false when it is over one of them.
    bool Admit(const std::string& address);
    // Gives back what Admit counted.
    void Release(const std::string& address);
    std::string_view AllowedOrigin(std::string_view origin) const;

    std::atomic<int> open = 0; // connections, over all loops
    std::mutex perAddressLock;
    std::unordered_map<std::string, int> perAddress; // open connections by client address (as counted)
    std::atomic<unsigned> nextLoop = 0;              // the loop that gets the next connection
    int maxOpen = 0;
};

} // namespace service
