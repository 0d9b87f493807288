#pragma once

// The rules the leaderboard service's request parser must keep, whatever the bytes: shared by the
// libFuzzer target (fuzz/RequestParserFuzz.cpp, run by tools/fuzz) and the seeded mutation test of the
// suite.
#include "service/RequestParser.h"

#include <string>
#include <string_view>

namespace service::fuzz {

// Small limits, so that short inputs reach them.
inline RequestLimits SmallLimits() {
    RequestLimits limits;
    limits.maxHead = 256;
    limits.maxTarget = 48;
    limits.maxBody = 8;
    return limits;
}

// "" when what the parser says of `bytes` holds up, otherwise the rule it broke.
inline std::string RequestHoldsUp(std::string_view bytes, const RequestLimits& limits) {
    ParsedRequest request;
    const ParseResult result = ParseRequest(bytes, limits, request);
    switch (result.outcome) {
    case ParseOutcome::Complete: {
        if (request.length == 0 || request.length > bytes.size()) {
            return "a complete request takes no bytes or more than there are";
        }
        for (const std::string_view view : {request.method, request.target, request.forwardedFor}) {
            if (!view.empty() &&
                (view.data() < bytes.data() || view.data() + view.size() > bytes.data() + request.length)) {
                return "a view points outside the request's bytes";
            }
        }
        if (request.method.empty() || request.method.size() > 16) {
            return "the method is empty or longer than 16 bytes";
        }
        if (request.target.empty() || request.target.size() > limits.maxTarget) {
            return "the address is empty or past its limit";
        }
        for (const char c : request.target) {
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
                return "the address holds a space, a control byte or a byte past ASCII";
            }
        }
        // A read can end at any byte: every proper beginning of the request must wait for more.
        ParsedRequest part;
        for (std::size_t end = 0; end < request.length; ++end) {
            if (ParseRequest(bytes.substr(0, end), limits, part).outcome != ParseOutcome::Incomplete) {
                return "a beginning of a complete request is not incomplete";
            }
        }
        // What follows the request doesn't change where it ends.
        const std::string followed = std::string(bytes.substr(0, request.length)) + "GET / HTTP/1.1\r\n\r\n";
        ParsedRequest again;
        if (ParseRequest(followed, limits, again).outcome != ParseOutcome::Complete ||
            again.length != request.length) {
            return "a request followed by another ends elsewhere";
        }
        return "";
    }
    case ParseOutcome::Refused: {
        const int s = result.status;
        if (s != 400 && s != 413 && s != 414 && s != 431 && s != 501 && s != 505) {
            return "a refusal with an unexpected status";
        }
        return std::string_view(result.why).empty() ? "a refusal without a reason" : "";
    }
    case ParseOutcome::Incomplete:
        // Nothing is kept waiting past the limits of a head and a body.
        return bytes.size() > limits.maxHead + limits.maxBody ? "an incomplete request past the limits" : "";
    }
    return "an unknown outcome";
}

} // namespace service::fuzz
