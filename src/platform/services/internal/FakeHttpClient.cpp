/*
 * Simulates requests without a network: Get queues a pending request, and Poll later finishes it
 * from the reply scripted for its URL at that moment, so a reply may be set after the request.
 */
#include "platform/services/internal/FakeHttpClient.h"

namespace platform {

HttpRequest FakeHttpClient::Get(const std::string& url) {
    requests.push_back(url);
    HttpRequest request = HttpRequest::Pending();
    pending.emplace_back(url, request);
    return request;
}

void FakeHttpClient::Poll() {
    std::vector<std::pair<std::string, HttpRequest>> waiting;
    for (auto& [url, request] : pending) {
        // Hanging is checked before the replies, so it wins over a reply scripted earlier for the
        // same URL.
        if (hanging.contains(url)) {
            waiting.emplace_back(url, request);
            continue;
        }
        const auto reply = replies.find(url);
        if (reply != replies.end()) {
            request.Finish(reply->second);
        } else {
            request.Finish({true, false, 0, "no reply scripted for " + url, ""});
        }
    }
    pending = std::move(waiting);
}

void FakeHttpClient::Reply(const std::string& url, HttpResult result) {
    // Ends a hang, so requests held back for this URL finish at the next Poll.
    hanging.erase(url);
    replies[url] = std::move(result);
}

void FakeHttpClient::ReplyText(const std::string& url, const std::string& text) {
    hanging.erase(url);
    replies[url] = HttpResult{false, false, 200, "", text};
}

void FakeHttpClient::Hang(const std::string& url) {
    hanging.insert(url);
}

} // namespace platform
