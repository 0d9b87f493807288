#pragma once

#include "platform/services/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <curl/curl.h>
#include <memory>
#include <vector>

namespace platform {

struct CurlHttpOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    std::size_t maxReplyBytes = std::size_t{1024} * 1024;
};

// HttpClient over libcurl's multi interface, driven from Poll on the main thread; no threads of its own.
// http and https only, redirects followed (at most 5). A reply larger than the cap, a connect that takes
// too long and a request that runs over the total time all end as network errors with a clear text.
class CurlHttpClient : public HttpClient {
  public:
    explicit CurlHttpClient(CurlHttpOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequest Get(const std::string& url) override;
    void Poll() override;
    void WaitForAll() override;

    std::size_t PendingCount() const { return transfers.size(); }

  private:
    struct Transfer;

    void Complete(Transfer& transfer, CURLcode code);
    CURLM* Multi(); // made at the first request

    CurlHttpOptions options;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
};

} // namespace platform
