#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace service {

// Allows each address `count` actions per `seconds`, as a bucket of `count` tokens that refills evenly.
// count 0 turns the limit off.
struct RateLimit {
    int count = 30;
    double seconds = 60;
};

// The address a client's writes count against: an IPv4 address as it is, an IPv6 address as its /64
// network, since one IPv6 host usually holds a whole /64 and could change addresses within it at will.
std::string RateLimitKey(const std::string& address);

class RateLimiter {
  public:
    // At most `maxAddresses` buckets are kept; past that, full (idle) buckets are forgotten first, so the
    // table can't grow without bound under a flood of addresses.
    explicit RateLimiter(RateLimit limit, std::size_t maxAddresses = 100'000);

    // Takes a token from the address's bucket at time `now` (seconds on a steady clock); false when the
    // bucket is empty. `retryAfter` is then the whole seconds until the next token.
    bool Allow(const std::string& address, double now, int& retryAfter);

  private:
    struct Bucket {
        double tokens = 0;
        double updated = 0;
    };

    double Refilled(const Bucket& bucket, double now) const;

    RateLimit limit;
    std::size_t maxAddresses;
    std::mutex lock;
    std::unordered_map<std::string, Bucket> buckets;
};

} // namespace service
