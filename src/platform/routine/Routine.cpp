/*
 * Ties coroutine frames to the slot of the routine they run in. Frames do not resume one another:
 * awaiting a routine, or finishing one, stores the next frame in the slot for Scheduler::Run to
 * pick up, while the timed waits register through Scheduler::Suspend. The slot pointer is handed
 * from parent to child frame, so a wait works only below a started root.
 */
#include "platform/routine/Routine.h"

#include "platform/engine/Check.h"
#include "platform/routine/Scheduler.h"
#include "platform/scene/TypeRegistry.h"

#include <exception>

namespace platform {

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.slot == nullptr) {
        return;
    }
    if (p.slot->failed || !p.continuation) {
        p.slot->done = true; // on failure the awaiting frames never resume; the scheduler destroys the chain
        return;
    }
    p.slot->next = p.continuation;
}

void Routine::promise_type::unhandled_exception() noexcept {
    // Bad data (a clip or template first loaded here) is reported like any data error; the rest is a bug.
    try {
        // Rethrows the exception in flight so the handlers can sort it by type; a DataError
        // without an onDataError handler also ends in Fatal.
        throw;
    } catch (const DataError& error) {
        if (slot != nullptr && slot->scheduler != nullptr && slot->scheduler->onDataError) {
            // Read at final suspend, where FinalAwaiter then marks the slot done instead of naming
            // the caller.
            slot->failed = true;
            slot->scheduler->onDataError(error);
            return;
        }
    } catch (...) {
    }
    Fatal("exception escaped a routine");
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) {
            handle.destroy();
        }
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) {
        handle.destroy();
    }
}

// If A awaits B, B receives A's slot and A as its continuation; Run resumes B next, and B's end
// puts A back in next.
void Routine::await_suspend(Handle parent) noexcept {
    RoutineSlot& slot = SlotOf(parent);
    handle.promise().slot = &slot;
    handle.promise().continuation = parent;
    slot.next = handle;
}

RoutineSlot& SlotOf(Routine::Handle h) {
    RoutineSlot* slot = h.promise().slot;
    Check(slot != nullptr, "a routine waited without being started with StartRoutine");
    return *slot;
}

void Seconds::await_suspend(Routine::Handle h) const {
    RoutineSlot& slot = SlotOf(h);
    slot.scheduler->Suspend(slot, h, RoutineSlot::Wait::Time, slot.scheduler->Time() + seconds, {});
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineSlot& slot = SlotOf(h);
    slot.scheduler->Suspend(slot, h, RoutineSlot::Wait::Frame, 0.0, {});
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineSlot& slot = SlotOf(h);
    slot.scheduler->Suspend(slot, h, RoutineSlot::Wait::Predicate, 0.0, std::move(predicate));
}

} // namespace platform
