#pragma once

#include "platform/routine/Routine.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Component;
class DataError;

struct RoutineSlot {
    enum class Wait { None, Frame, Time, Predicate };

    Scheduler* scheduler = nullptr;
    Component* owner = nullptr;
    Routine::Handle root;         // owned: destroying it destroys the whole chain
    std::coroutine_handle<> leaf; // the frame that is waiting
    std::coroutine_handle<> next; // the frame to run next in this pass: one that was awaited, or a caller
    Wait wait = Wait::None;
    double wakeTime = 0.0;
    uint64_t suspendTick = 0;
    std::function<bool()> predicate;
    std::string operation; // a delayed call when not empty
    bool running = false;
    bool stopped = false;
    bool done = false;
    bool failed = false; // a frame of the chain ended on an error: nothing of it runs again
};

// Runs the timed sequences and delayed calls of one engine, in start order.
class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Game time and tick, kept by the engine.
    double Time() const { return time; }
    uint64_t Tick() const { return tick; }
    void SetClock(double now, uint64_t tickCount) {
        time = now;
        tick = tickCount;
    }

    // Starts the routine on the component and runs it up to its first wait.
    void Start(Component& owner, Routine routine);
    void CallLater(Component& owner, float seconds, std::string operation);
    // Stops the routines (not the delayed calls) of the component.
    void StopRoutines(const Component& owner);
    // Drops everything of the component: routines and delayed calls.
    void Forget(const Component& owner);
    // Drops everything of every component.
    void Clear();

    // Resumes every routine and delayed call whose wait is over, in start order.
    void Resume();

    size_t Count() const { return slots.size(); }

    // Told when a delayed call names an operation its component does not have.
    std::function<void(Component&, const std::string&)> onMissingOperation;
    // Told when a routine ends on bad data (a DataError escaped it); the routine is dropped.
    std::function<void(const DataError&)> onDataError;

    void Suspend(RoutineSlot& slot, std::coroutine_handle<> leaf, RoutineSlot::Wait wait, double wakeTime,
                 std::function<bool()> predicate);

  private:
    bool Due(const RoutineSlot& slot) const;
    void Run(RoutineSlot& slot, std::coroutine_handle<> h);
    void Destroy(RoutineSlot& slot);
    void Compact();

    std::vector<std::unique_ptr<RoutineSlot>> slots;
    double time = 0.0;
    uint64_t tick = 0;
    int depth = 0; // Resume/Start nesting; slots are only compacted at depth 0
};

} // namespace platform
