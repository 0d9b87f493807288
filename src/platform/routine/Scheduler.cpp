/*
 * Keeps one slot per routine or delayed call and drives them from a single list. Start runs a
 * routine to its first wait, Suspend records what it waits for, and Resume walks the list, running
 * what Due accepts. Stopping has two stages: a routine that is running is only flagged, and Run
 * destroys it once control is back. Finished slots are erased only at depth 0, so references and
 * indexes held during a pass stay valid.
 */
#include "platform/routine/Scheduler.h"

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
// Tolerance for comparing accumulated frame times with wake times (1/60 s summed six times is not 0.1).
constexpr double kTimeEpsilon = 1e-6;
} // namespace

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) {
        return;
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->scheduler = this;
    slot->owner = &owner;
    slot->root = routine.Release();
    // Must come before Run, because SlotOf reads this pointer at the routine's first wait.
    slot->root.promise().slot = slot.get();
    // The list holds pointers to slots, so this reference survives the list growing when the
    // routine starts others.
    RoutineSlot& started = *slot;
    slots.push_back(std::move(slot));
    Run(started, started.root);
}

void Scheduler::CallLater(Component& owner, float seconds, std::string operation) {
    auto slot = std::make_unique<RoutineSlot>();
    slot->scheduler = this;
    slot->owner = &owner;
    slot->operation = std::move(operation);
    slot->wait = RoutineSlot::Wait::Time;
    slot->wakeTime = time + seconds;
    slot->suspendTick = tick;
    slots.push_back(std::move(slot));
}

void Scheduler::Suspend(RoutineSlot& slot, std::coroutine_handle<> leaf, RoutineSlot::Wait wait,
                        double wakeTime, std::function<bool()> predicate) {
    slot.leaf = leaf;
    slot.wait = wait;
    slot.wakeTime = wakeTime;
    slot.suspendTick = tick;
    slot.predicate = std::move(predicate);
}

void Scheduler::Run(RoutineSlot& slot, std::coroutine_handle<> h) {
    slot.running = true;
    ++depth;
    // Frames hand over through `next` (Routine.h): run them here, one after another, until one waits.
    slot.next = h;
    while (slot.next) {
        // Empties next before resuming, so the loop ends unless the frame names a successor; a
        // timed or predicate wait names none.
        std::exchange(slot.next, {}).resume();
    }
    --depth;
    slot.running = false;
    if (slot.stopped || slot.done) {
        Destroy(slot);
    }
}

void Scheduler::Destroy(RoutineSlot& slot) {
    if (slot.running) {
        slot.stopped = true; // destroyed when it next waits
        return;
    }
    if (slot.root) {
        // Destroying the root also destroys the nested frames it awaits, so leaf would dangle and
        // is cleared below.
        slot.root.destroy();
        slot.root = {};
    }
    slot.leaf = {};
    slot.predicate = nullptr;
    slot.done = true;
}

void Scheduler::StopRoutines(const Component& owner) {
    for (auto& slot : slots) {
        if (slot->owner == &owner && slot->operation.empty() && !slot->done) {
            slot->stopped = true;
            Destroy(*slot);
        }
    }
}

void Scheduler::Forget(const Component& owner) {
    for (auto& slot : slots) {
        if (slot->owner == &owner && !slot->done) {
            slot->stopped = true;
            Destroy(*slot);
        }
    }
}

void Scheduler::Clear() {
    for (auto& slot : slots) {
        slot->stopped = true;
        Destroy(*slot);
    }
    if (depth == 0) {
        Compact();
    }
}

bool Scheduler::Due(const RoutineSlot& slot) const {
    if (slot.done || slot.stopped || slot.running) {
        return false;
    }
    switch (slot.wait) {
    case RoutineSlot::Wait::Frame:
        return tick > slot.suspendTick;
    case RoutineSlot::Wait::Time:
        // For Seconds(0) begun in tick 10 the time test passes at once, but the tick test holds it
        // back until tick 11.
        return tick > slot.suspendTick && time + kTimeEpsilon >= slot.wakeTime;
    case RoutineSlot::Wait::Predicate:
        // There is no tick test here, so a predicate wait appended during a pass can be resumed in
        // that same pass.
        return slot.predicate && slot.predicate();
    case RoutineSlot::Wait::None:
        return false;
    }
    return false;
}

void Scheduler::Resume() {
    ++depth;
    // Index loop: routines started while resuming are appended and may run in this pass when due.
    for (size_t i = 0; i < slots.size(); ++i) {
        RoutineSlot& slot = *slots[i];
        if (!Due(slot)) {
            continue;
        }
        slot.wait = RoutineSlot::Wait::None;
        if (!slot.operation.empty()) {
            // Marked done first, so a Resume nested inside the operation cannot call it again.
            slot.done = true;
            if (!TypeRegistry::Invoke(*slot.owner, slot.operation) && onMissingOperation) {
                onMissingOperation(*slot.owner, slot.operation);
            }
            continue;
        }
        slot.predicate = nullptr;
        Run(slot, slot.leaf);
    }
    --depth;
    if (depth == 0) {
        Compact();
    }
}

void Scheduler::Compact() {
    std::erase_if(slots, [](const std::unique_ptr<RoutineSlot>& s) { return s->done && !s->running; });
}

} // namespace platform
