#pragma once

#include "platform/services/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <map>

namespace platform {

struct FetchHttpOptions {
    std::chrono::milliseconds connectTimeout{10'000}; // until the reply's headers arrive
    std::chrono::milliseconds totalTimeout{30'000};
    std::size_t maxReplyBytes = std::size_t{1024} * 1024;
};

// HttpClient over the browser's fetch, with the desktop client's limits and error reporting: http and
// https only, redirects followed by the browser, a reply over the cap, headers that take longer than the
// connect time-out and a request over the total time all end as network errors with a clear text (an
// AbortController stops the transfer). Poll, every tick, completes what the browser has finished. Replies
// are never taken from a cache. A service on another origin must allow this page's (CORS), else the
// browser reports a network error.
class FetchHttpClient : public HttpClient {
  public:
    explicit FetchHttpClient(FetchHttpOptions options = {});
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    HttpRequest Get(const std::string& url) override;
    void Poll() override;

    std::size_t PendingCount() const { return pending.size(); }

  private:
    FetchHttpOptions options;
    int nextId = 1;
    std::map<int, HttpRequest> pending;
};

} // namespace platform
