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
};

} // namespace platform
