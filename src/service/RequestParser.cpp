/*
 * Reads one HTTP/1.0 or HTTP/1.1 request from the front of a buffer. The request line is checked
 * first, since it settles the version and the default for keeping the connection, which a
 * Connection header may then change. Header lines follow up to an empty one, and the body is only
 * measured, not looked into. Nothing is remembered between calls: while the head or body is
 * unfinished a default ParseResult comes back, and the next call has to bring the same bytes again
 * with more after them.
 */
#include "service/RequestParser.h"

namespace service {

namespace {

// Also part of the bound on an unfinished request line in ParseRequest, so the two move together.
constexpr std::size_t maxMethod = 16;
constexpr std::size_t maxHeaders = 100;

ParseResult Refuse(int status, const char* why) {
    return {ParseOutcome::Refused, status, why};
}

// The characters of a method or a header name.
bool IsTokenCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    for (const char allowed : std::string_view("!#$%&'*+-.^_`|~")) {
        if (c == allowed) {
            return true;
        }
    }
    return false;
}

bool IsToken(std::string_view text) {
    // Without this the loop would accept an empty name, as in the header line ": value".
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!IsTokenCharacter(c)) {
            return false;
        }
    }
    return true;
}

// Folds only the ASCII letters, so the result doesn't depend on the locale.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Applies the options of a Connection header ("close", "keep-alive", separated by commas).
void ReadConnection(std::string_view value, ParsedRequest& request) {
    // Needs request.http10 already set. With HTTP/1.1 "keep-alive" changes nothing, so "close,
    // keep-alive" still closes; with HTTP/1.0 the later of the two options wins.
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view option = Trim(value.substr(0, comma));
        if (SameLetters(option, "close")) {
            request.keepAlive = false;
        } else if (SameLetters(option, "keep-alive") && request.http10) {
            request.keepAlive = true;
        }
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
}

// The request line: METHOD SP TARGET SP HTTP/1.x, single spaces, nothing else.
ParseResult ReadRequestLine(std::string_view line, const RequestLimits& limits, ParsedRequest& request) {
    const std::size_t first = line.find(' ');
    // A line without any space leaves both positions at npos, so the one test below catches zero,
    // one, and three or more spaces.
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
        return Refuse(400, "the request line must be METHOD ADDRESS HTTP/1.1");
    }
    request.method = line.substr(0, first);
    request.target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    if (!IsToken(request.method) || request.method.size() > maxMethod) {
        return Refuse(400, "the method is not a word");
    }
    // Two spaces in a row get this far: "GET  HTTP/1.1" has exactly two, with nothing between
    // them.
    if (request.target.empty()) {
        return Refuse(400, "the request has no address");
    }
    if (request.target.size() > limits.maxTarget) {
        return Refuse(414, "the address is too long");
    }
    // Only visible ASCII passes, so UTF-8 in an address has to come percent-encoded.
    for (const char c : request.target) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7e) {
            return Refuse(400, "the address holds a byte that must be escaped");
        }
    }
    if (version == "HTTP/1.1") {
        request.http10 = false;
    } else if (version == "HTTP/1.0") {
        request.http10 = true;
    } else if (version.size() == 8 && version.starts_with("HTTP/") && version[5] >= '0' &&
               version[5] <= '9' && version[6] == '.' && version[7] >= '0' && version[7] <= '9') {
        return Refuse(505, "only HTTP/1.0 and HTTP/1.1 are served");
    } else {
        return Refuse(400, "the request line must end in HTTP/1.0 or HTTP/1.1");
    }
    // HTTP/1.1 keeps the connection unless told to close, HTTP/1.0 the reverse. ReadConnection
    // adjusts this later, so it must be set before the headers are read.
    request.keepAlive = !request.http10;
    return {ParseOutcome::Complete, 0, ""};
}

} // namespace

// The fields of `request` are complete only when the outcome is Complete; after any other they may
// be partly filled, and request.length isn't set.
ParseResult ParseRequest(std::string_view bytes, const RequestLimits& limits, ParsedRequest& request) {
    request = {};
    // Empty lines before a request are allowed (some clients send one after a body); they count as part of
    // its head, so that an endless stream of them is refused too.
    std::size_t at = 0;
    // A lone '\r' at the end of the buffer isn't skipped: its '\n' may still be on the way, and
    // the next call sees the pair.
    while (at < bytes.size() &&
           (bytes[at] == '\n' || (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n'))) {
        at += bytes[at] == '\r' ? 2 : 1;
    }
    bool requestLine = true;
    bool chunked = false;
    bool hasLength = false;
    std::size_t bodyLength = 0;
    std::size_t headers = 0;
    while (true) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) {
            // A request line that can't end within the address limit would only grow.
            if (requestLine && bytes.size() - at > limits.maxTarget + maxMethod + 16) {
                // The longest acceptable line is maxTarget + 27 bytes before its '\n' (16 of
                // method, two spaces, 8 of version, a '\r'), so the bound of maxTarget + 32 never
                // cuts off a good one.
                return Refuse(414, "the address is too long");
            }
            if (bytes.size() > limits.maxHead) {
                return Refuse(431, "the request head is too long");
            }
            return {};
        }
        // The '\n' counts too, so a head of exactly maxHead bytes, its closing empty line
        // included, still passes.
        if (end + 1 > limits.maxHead) {
            return requestLine ? Refuse(414, "the address is too long")
                               : Refuse(431, "the request head is too long");
        }
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        // A line may end in "\r\n" or a bare '\n'. Just one '\r' is taken off, so a second one is
        // refused below.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find('\r') != std::string_view::npos || line.find('\0') != std::string_view::npos) {
            return Refuse(400, "a line of the request holds a stray control character");
        }
        if (requestLine) {
            if (const ParseResult result = ReadRequestLine(line, limits, request);
                result.outcome == ParseOutcome::Refused) {
                return result;
            }
            requestLine = false;
            continue;
        }
        if (line.empty()) {
            break; // the end of the head
        }
        // The hundredth header passes and the next is refused; the empty line that ends the head
        // isn't counted.
        if (++headers > maxHeaders) {
            return Refuse(431, "the request has too many headers");
        }
        // front() needs a line that isn't empty, which the break above ensures.
        if (line.front() == ' ' || line.front() == '\t') {
            return Refuse(400, "a header is folded over two lines");
        }
        const std::size_t colon = line.find(':');
        // A space before the colon is refused here as well, since "Host " is not a token.
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
            return Refuse(400, "a header line must be NAME: VALUE");
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = Trim(line.substr(colon + 1));
        if (SameLetters(name, "content-length")) {
            std::size_t length = 0;
            if (value.empty()) {
                return Refuse(400, "Content-Length must be a number");
            }
            for (const char c : value) {
                if (c < '0' || c > '9') {
                    return Refuse(400, "Content-Length must be a number");
                }
                // Tested before each multiplication, so `length` stays at or below 10 * maxBody +
                // 9. With a maxBody of 1000, "99999999" stops at 9999, which is enough for the 413
                // below.
                if (length > limits.maxBody) {
                    break; // too long already; more digits would only overflow
                }
                length = length * 10 + static_cast<std::size_t>(c - '0');
            }
            // Repeats are compared as numbers, so "5" and "05" agree and are accepted.
            if (hasLength && length != bodyLength) {
                return Refuse(400, "two different Content-Length headers");
            }
            hasLength = true;
            bodyLength = length;
        } else if (SameLetters(name, "transfer-encoding")) {
            chunked = true;
        } else if (SameLetters(name, "connection")) {
            ReadConnection(value, request);
        } else if (SameLetters(name, "x-forwarded-for")) {
            request.forwardedFor = value;
        } else if (SameLetters(name, "origin")) {
            request.origin = value;
        } else if (SameLetters(name, "access-control-request-headers")) {
            request.corsHeaders = value;
        }
    }
    // Decided after the loop, so the order of the two headers makes no difference.
    if (chunked) {
        // With Content-Length too it could be read two ways, which is how requests are smuggled.
        return hasLength ? Refuse(400, "both Transfer-Encoding and Content-Length")
                         : Refuse(501, "request bodies with Transfer-Encoding are not accepted");
    }
    // Comes before the wait for the body, so a body announced as too long is refused as soon as
    // the head ends.
    if (bodyLength > limits.maxBody) {
        return Refuse(413, "the request body is too long");
    }
    // `at` never passes the end of the buffer, so the subtraction can't wrap around.
    if (bytes.size() - at < bodyLength) {
        return {};
    }
    // Counted from the start of the buffer, skipped empty lines included, so whatever follows this
    // request begins at that offset.
    request.length = at + bodyLength;
    return {ParseOutcome::Complete, 0, ""};
}

} // namespace service
