#pragma once

#include "platform/routine/Routine.h"
#include "platform/routine/Scheduler.h"
#include "platform/services/HttpRequest.h"

namespace platform {

// `HttpResult r = co_await http.Get(url);` inside a Routine: resumes in the routine pass of the first tick
// after the request completed (requests are polled just before routines resume).
class HttpAwaiter {
  public:
    explicit HttpAwaiter(HttpRequest request) : request(std::move(request)) {}
    bool await_ready() const { return request.Done(); }
    void await_suspend(Routine::Handle h) const {
        RoutineSlot& slot = SlotOf(h);
        HttpRequest pending = request;
        slot.scheduler->Suspend(slot, h, RoutineSlot::Wait::Predicate, 0.0,
                                [pending] { return pending.Done(); });
    }
    HttpResult await_resume() const { return request.Result(); }

  private:
    HttpRequest request;
};

inline HttpAwaiter operator co_await(HttpRequest request) {
    return HttpAwaiter(std::move(request));
}

} // namespace platform
