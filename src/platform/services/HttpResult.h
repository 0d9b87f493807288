#pragma once

#include <string>

namespace platform {

// Outcome of an HTTP GET.
struct HttpResult {
    bool isNetworkError = false; // no complete reply: refused, time-out, reply over the size cap, bad address
    bool isHttpError = false;    // a reply with status 400 or above
    long status = 0;             // the HTTP status, 0 without a reply
    std::string error;           // what went wrong, empty on success
    std::string text;            // the reply body (also on an HTTP error)
};

} // namespace platform
