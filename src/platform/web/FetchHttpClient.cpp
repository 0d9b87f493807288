/*
 * Carries HTTP GET requests to the page's fetch script and turns its outcomes into HttpResults.
 * Get registers a request in `pending` under a fresh id and starts the fetch. Poll later asks the
 * script for finished ids, reads the error, status and body of the current one, and finishes the
 * matching request. The destructor cancels and finishes what is still pending.
 */
#include "platform/web/FetchHttpClient.h"

#include "platform/web/internal/BrowserText.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, VelmoraFetchStart, (int id, const char* url, double connectMs, double totalMs, double maxBytes), {
    Module.velmoraFetch.start(id, UTF8ToString(url), connectMs, totalMs, maxBytes);
});
EM_JS(void, VelmoraFetchCancel, (int id), {
    Module.velmoraFetch.cancel(id);
});
EM_JS(int, VelmoraFetchNext, (), {
    return Module.velmoraFetch.next();
});
EM_JS(int, VelmoraFetchStatus, (), {
    return Module.velmoraFetch.current.status;
});
EM_JS(int, VelmoraFetchError, (), {
    return Module.velmoraHand(Module.velmoraFetch.current.error);
});
EM_JS(int, VelmoraFetchBody, (), {
    return Module.velmoraHand(Module.velmoraFetch.current.body);
});
// clang-format on

namespace platform {

FetchHttpClient::FetchHttpClient(FetchHttpOptions options) : options(options) {}

// Each request still pending is finished with a network error, so its holder gets an outcome
// though Poll will not run again.
FetchHttpClient::~FetchHttpClient() {
    for (auto& [id, request] : pending) {
        VelmoraFetchCancel(id);
        HttpResult result;
        result.isNetworkError = true;
        result.error = "request cancelled: the HTTP client was shut down";
        request.Finish(std::move(result));
    }
}

HttpRequest FetchHttpClient::Get(const std::string& url) {
    HttpRequest request = HttpRequest::Pending();
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        // Refused before an id is taken: the request comes back already finished and never enters
        // `pending`.
        request.Finish({true, false, 0, "unsupported address (http and https only): " + url, ""});
        return request;
    }
    const int id = nextId++;
    // This copy is the one Poll finishes, looked up by the id the script reports back.
    pending.emplace(id, request);
    VelmoraFetchStart(id, url.c_str(), static_cast<double>(options.connectTimeout.count()),
                      static_cast<double>(options.totalTimeout.count()),
                      static_cast<double>(options.maxReplyBytes));
    return request;
}

void FetchHttpClient::Poll() {
    if (pending.empty()) {
        return;
    }
    // A negative id ends the loop, so one call can complete several requests.
    for (int id = VelmoraFetchNext(); id >= 0; id = VelmoraFetchNext()) {
        const auto found = pending.find(id);
        if (found == pending.end()) {
            continue;
        }
        // Copied out first, since erasing destroys the map's own entry.
        HttpRequest request = found->second;
        pending.erase(found);
        HttpResult result;
        result.error = TakeBrowserText(VelmoraFetchError());
        // An error text means no usable reply, so status and body are left unread.
        if (!result.error.empty()) {
            result.isNetworkError = true;
        } else {
            result.status = VelmoraFetchStatus();
            result.text = TakeBrowserText(VelmoraFetchBody());
            // The body is kept beside the error: a 404 gives "HTTP error 404" with the server's
            // text, while a 399 counts as success.
            if (result.status >= 400) {
                result.isHttpError = true;
                result.error = "HTTP error " + std::to_string(result.status);
            }
        }
        request.Finish(std::move(result));
    }
}

} // namespace platform
