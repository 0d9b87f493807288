#pragma once

#include "service/AccessLog.h"
#include "service/Service.h"

#include <cstdio>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace service {

struct HttpServerOptions {
    int threads = 128;
    std::FILE* accessLog = nullptr; // one line per request; nullptr: none
    bool behindProxy = false;
};

// Serves a Service over HTTP/1.1 with keep-alive. Every read and write of a connection times out after
// 5 s, and requests carry no body, so no client can hold a thread for long.
class HttpServer {
  public:
    HttpServer(Service& service, HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the address; returns the port (the chosen one for port 0), or -1 when it can't be bound.
    int Bind(const std::string& host, int port);

    // Serves until Stop; false when it couldn't listen.
    bool Run();

    // Whether Run is serving.
    bool Running() const;

    // Stops accepting, finishes the requests under way and makes Run return. Safe from any thread.
    void Stop();

  private:
    Service& service;
    HttpServerOptions options;
    std::unique_ptr<AccessLog> accessLog;
    std::unique_ptr<httplib::Server> server;
    int listeningSocket = -1;
};

} // namespace service
