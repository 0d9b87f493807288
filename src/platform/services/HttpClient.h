#pragma once

#include "platform/services/HttpRequest.h"

#include <string>

namespace platform {

// HTTP GET without blocking: Get starts a request and returns at once; Poll, called every tick on the main
// thread, moves transfers along and completes finished requests. No request waits forever.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual HttpRequest Get(const std::string& url) = 0;
    virtual void Poll() = 0;
    // Blocks until every request made so far has completed (each still ends within its time-outs).
    // Scripted play calls it once a tick, so that game time stands still while the network answers and
    // a script's timing never depends on the network's. Clients with nothing to wait for return at once.
    virtual void WaitForAll() {}
};

} // namespace platform
