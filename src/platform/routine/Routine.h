#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class Component;
class Scheduler;

// What a suspended sequence waits for.
struct RoutineSlot;

// A timed sequence: a coroutine returned by a component's member function and run with
// Component::StartRoutine. It waits with `co_await Seconds(t)`, `co_await NextFrame()`, any
// `co_await WaitUntil(predicate)` or `co_await` another Routine (which runs inside it as one step).
//
//   platform::Routine Boost::Run() {
//       speed = 20;
//       co_await platform::Seconds(3.0f);
//       speed = 10;
//   }
//
// A Routine does nothing until started (or awaited). Destroying it destroys the whole chain of frames.
class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // A frame never resumes another itself: it names the next one in its slot and suspends, and the
    // scheduler resumes that one. So a chain of any length runs without growing the stack, with no need
    // for tail calls (which WebAssembly engines only recently gained).
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineSlot* slot = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }

    // Awaiting a routine runs it within the awaiting one; the outer resumes when it finishes.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

  private:
    friend class Scheduler;
    explicit Routine(Handle h) : handle(h) {}
    Handle Release() { return std::exchange(handle, {}); }
    Handle handle;
};

// The slot of the started routine that `h` runs in; a programming error (Fatal) when it was never started
// with StartRoutine. Every awaitable suspends through it.
RoutineSlot& SlotOf(Routine::Handle h);

// Waits `seconds` of game time: always at least one frame; resumes on the first tick whose game time has
// reached the wake time.
class Seconds {
  public:
    explicit Seconds(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

  private:
    float seconds;
};

// Waits until the next tick.
class NextFrame {
  public:
    NextFrame() = default;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits until the predicate holds; checked once per tick, in the routine pass.
class WaitUntil {
  public:
    explicit WaitUntil(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

  private:
    std::function<bool()> predicate;
};

} // namespace platform
