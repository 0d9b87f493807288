#pragma once

#include <chrono>

namespace service {

// When the oldest request that this thread is serving arrived, for the span of a scope. A storage bounds
// the calls it makes for those requests by its time-out from then, not from the call, so a request
// that waited behind a stalled one has only what is left of its time.
class RequestArrival {
  public:
    using Clock = std::chrono::steady_clock;

    explicit RequestArrival(Clock::time_point arrived);
    ~RequestArrival();
    RequestArrival(const RequestArrival&) = delete;
    RequestArrival& operator=(const RequestArrival&) = delete;

    // The arrival of the oldest request under way on this thread; now when there is none.
    static Clock::time_point Oldest();

  private:
    Clock::time_point previous;
};

} // namespace service
