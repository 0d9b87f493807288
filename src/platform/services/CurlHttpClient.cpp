#include "platform/services/CurlHttpClient.h"

#include "platform/engine/Modules.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// The HTTP client of the game's executable, which loads it with this module at the first request.
const bool provided = [] {
    Modules::Provide(
        HttpModule{[]() -> std::unique_ptr<HttpClient> { return std::make_unique<CurlHttpClient>(); }});
    return true;
}();

} // namespace

// One request in flight. curl holds raw pointers to this object and its error buffer, so it lives
// behind a unique_ptr and keeps its address when the vector grows.
struct CurlHttpClient::Transfer {
    ~Transfer() { curl_easy_cleanup(easy); }

    HttpRequest request = HttpRequest::Pending();
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBytes = 0;
    // Tells a reply cut off by the cap from other write errors, which share the same curl code.
    bool overflow = false;
    char errorText[CURL_ERROR_SIZE] = {};

    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        // A reply of exactly maxBytes passes. With a cap of 1,048,576 and 1,048,000 bytes held, a
        // chunk of 576 is taken and one of 577 aborts.
        if (transfer->body.size() + bytes > transfer->maxBytes) {
            transfer->overflow = true;
            return 0; // any short count aborts the transfer with CURLE_WRITE_ERROR
        }
        transfer->body.append(data, bytes);
        return bytes;
    }
};

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : options(options) {}

// libcurl, and the TLS library under it, is set up at the first request: a game that never goes online
// does not carry the two megabytes that setting up TLS touches. Not thread-safe by libcurl's rules;
// requests are made on the main thread.
CURLM* CurlHttpClient::Multi() {
    if (multi == nullptr) {
        // Static, so all clients in the process share one global set-up while each makes its own
        // multi handle.
        static std::once_flag initialised;
        std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
    }
    return multi;
}

CurlHttpClient::~CurlHttpClient() {
    // Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
    // last, the order libcurl asks for.
    for (const auto& transfer : transfers) {
        curl_multi_remove_handle(multi, transfer->easy);
        HttpResult result;
        result.isNetworkError = true;
        result.error = "request cancelled: the HTTP client was shut down";
        transfer->request.Finish(std::move(result));
    }
    transfers.clear();
    if (multi != nullptr) {
        curl_multi_cleanup(multi);
    }
}

HttpRequest CurlHttpClient::Get(const std::string& url) {
    auto transfer = std::make_unique<Transfer>();
    transfer->maxBytes = options.maxReplyBytes;
    CURLM* started = Multi();
    transfer->easy = curl_easy_init();
    // Taken now because `transfer` is moved into the list below, while the caller still needs the
    // request.
    HttpRequest request = transfer->request;
    if (transfer->easy == nullptr || started == nullptr) {
        request.Finish({true, false, 0, "could not start an HTTP request", ""});
        return request;
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Redirects have their own list, so a web address can't lead on to another scheme such as
    // file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Signals would interrupt the game's main loop; time-outs work without them here.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    // Refuses at once a reply whose announced length is over the cap; WriteBody catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Transfer::WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // Lets Poll get from a finished curl handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    // On failure the local unique_ptr cleans up the easy handle, and the caller gets a request
    // that has already finished.
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        request.Finish({true, false, 0, "could not start an HTTP request", ""});
        return request;
    }
    transfers.push_back(std::move(transfer));
    return request;
}

void CurlHttpClient::Poll() {
    if (transfers.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // Read before the handle is removed, because removal invalidates `message`.
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(multi, message->easy_handle);
        Complete(*transfer, code);
        // Erased only after Complete has used it; this also cleans up the easy handle. Transfers
        // can end in any order, so the match is by address.
        std::erase_if(transfers, [transfer](const auto& owned) { return owned.get() == transfer; });
    }
}

void CurlHttpClient::WaitForAll() {
    while (!transfers.empty()) {
        Poll();
        if (!transfers.empty() && multi != nullptr) {
            // The wait is capped at 100 ms, after which Poll runs again.
            curl_multi_poll(multi, nullptr, 0, 100, nullptr); // sleeps until a transfer has news
        }
    }
}

// The size cap is tested first, since an overflow also arrives as a curl error and would otherwise
// get a vaguer text.
void CurlHttpClient::Complete(Transfer& transfer, CURLcode code) {
    HttpResult result;
    if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        result.isNetworkError = true;
        result.error =
            "reply too large: over the limit of " + std::to_string(options.maxReplyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.isNetworkError = true;
        // The buffer holds the more detailed text but can be empty, in which case curl's general
        // text for the code is used.
        result.error = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
    } else {
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
        result.text = std::move(transfer.body);
        // curl reports a 404 as a success here, so the status decides. The body stays in `text`
        // even then.
        if (result.status >= 400) {
            result.isHttpError = true;
            result.error = "HTTP error " + std::to_string(result.status);
        }
    }
    transfer.request.Finish(std::move(result));
}

} // namespace platform
