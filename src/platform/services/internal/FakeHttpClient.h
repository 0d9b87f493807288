#pragma once

#include "platform/services/HttpClient.h"

#include <map>
#include <set>
#include <vector>

namespace platform {

// An HttpClient for tests and scripted play: replies are scripted by URL, and a request completes at the
// first Poll after it was made. A URL without a scripted reply fails as a network error.
class FakeHttpClient : public HttpClient {
  public:
    HttpRequest Get(const std::string& url) override;
    void Poll() override;

    void Reply(const std::string& url, HttpResult result);
    void ReplyText(const std::string& url, const std::string& text);
    // Requests for `url` stay pending until another reply is scripted for it.
    void Hang(const std::string& url);

    // Every URL requested, in order.
    const std::vector<std::string>& Requests() const { return requests; }

  private:
    std::map<std::string, HttpResult> replies;
    std::set<std::string> hanging;
    std::vector<std::string> requests;
    std::vector<std::pair<std::string, HttpRequest>> pending;
};

} // namespace platform
