/*
 * Keeps one time per thread, which nested scopes can only lower; each puts back on exit what it
 * found.
 */
#include "service/RequestArrival.h"

#include <algorithm>

namespace service {

namespace {

// max() stands for no request, so Oldest() then gives now.
thread_local RequestArrival::Clock::time_point oldest = RequestArrival::Clock::time_point::max();

} // namespace

RequestArrival::RequestArrival(Clock::time_point arrived) : previous(oldest) {
    oldest = std::min(oldest, arrived);
}

RequestArrival::~RequestArrival() {
    oldest = previous;
}

RequestArrival::Clock::time_point RequestArrival::Oldest() {
    return std::min(oldest, Clock::now());
}

} // namespace service
