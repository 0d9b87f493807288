#pragma once

#include <cstddef>
#include <string_view>

namespace service {

struct RequestLimits {
    std::size_t maxHead = 8 * 1024; // the request line and the headers
    std::size_t maxTarget = 1024;   // the address (path and query)
    std::size_t maxBody = 1024;     // the game sends none; a small one is read and ignored
};

// One request from the front of a connection's bytes. The views point into those bytes.
struct ParsedRequest {
    std::string_view method;
    std::string_view target;
    std::string_view forwardedFor; // the last X-Forwarded-For header, "" without one
    std::string_view origin;       // the Origin header: the page that asks, for a cross-origin request
    std::string_view corsHeaders;  // Access-Control-Request-Headers, of a cross-origin preflight
    bool http10 = false;
    bool keepAlive = true;  // false: the connection closes after the reply
    std::size_t length = 0; // bytes taken: the head and the body
};

enum class ParseOutcome {
    Incomplete, // more bytes are needed
    Complete,   // `request` holds the first request
    Refused,    // answer `status` with `why` and close the connection
};

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Incomplete;
    int status = 0;
    const char* why = "";
};

// Parses the first request of `bytes`: HTTP/1.0 or 1.1, CRLF or bare LF line ends. Bodies are read only
// by Content-Length; a chunked body is refused, since no request here carries one.
ParseResult ParseRequest(std::string_view bytes, const RequestLimits& limits, ParsedRequest& request);

} // namespace service
