/*
 * Counts actions against an address with token buckets, one per address string. RateLimitKey is
 * separate: Allow uses the string it is given, so a caller who wants the /64 grouping must pass
 * the key in. Allow holds the lock while it finds or makes the bucket, refills it for the time
 * passed and takes a token.
 */
#include "service/RateLimiter.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <cstring>

namespace service {

std::string RateLimitKey(const std::string& address) {
    unsigned char bytes[16];
    // Text without a colon, or that doesn't parse as IPv6, is its own key.
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), bytes) != 1) {
        return address;
    }
    static constexpr unsigned char mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(bytes, mappedPrefix, sizeof mappedPrefix) == 0) {
        char text[INET_ADDRSTRLEN];
        return inet_ntop(AF_INET, bytes + 12, text, sizeof text) != nullptr ? text
                                                                            : address; // ::ffff:a.b.c.d
    }
    std::memset(bytes + 8, 0, 8);
    char text[INET6_ADDRSTRLEN];
    return inet_ntop(AF_INET6, bytes, text, sizeof text) != nullptr ? std::string(text) + "/64" : address;
}

RateLimiter::RateLimiter(RateLimit limit, std::size_t maxAddresses)
    : limit(limit), maxAddresses(maxAddresses) {}

double RateLimiter::Refilled(const Bucket& bucket, double now) const {
    const double rate = limit.count / limit.seconds;
    // At 30 per 60 s, 10 s add 5 tokens, never past 30; a `now` before `updated` adds none.
    return std::min<double>(limit.count, bucket.tokens + std::max(0.0, now - bucket.updated) * rate);
}

bool RateLimiter::Allow(const std::string& address, double now, int& retryAfter) {
    retryAfter = 0;
    if (limit.count <= 0) {
        return true;
    }
    std::lock_guard guard(lock);
    auto found = buckets.find(address);
    if (found == buckets.end()) {
        if (buckets.size() >= maxAddresses) {
            // Dropping a full bucket changes nothing for its address, as a new one starts full
            // too.
            std::erase_if(buckets,
                          [&](const auto& item) { return Refilled(item.second, now) >= limit.count; });
            if (buckets.size() >= maxAddresses) {
                buckets.clear(); // every address busy at once: start over rather than grow
            }
        }
        found = buckets.emplace(address, Bucket{static_cast<double>(limit.count), now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = Refilled(bucket, now);
    // Set even when refused, or the next call would add the same seconds again.
    bucket.updated = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return true;
    }
    const double rate = limit.count / limit.seconds;
    // With 0.2 tokens at 0.5 a second, 0.8 / 0.5 = 1.6 rounds up to 2.
    retryAfter = static_cast<int>(std::ceil((1 - bucket.tokens) / rate));
    return false;
}

} // namespace service
