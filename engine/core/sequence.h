// sequence — timed sequences as C++20 coroutines.
//
// A behaviour method returning `Sequence` may `co_await`:
//   WaitForSeconds{t}         t seconds of game time (stretched or frozen by the time scale)
//   WaitForRealSeconds{t}     t seconds of real time
//   NextFrame{}               the next frame's sequence pass
//   EndOfFrame{}              the end of this frame, after rendering
//   WaitUntil{[&]{ ... }}     a condition, tested once per frame
//   otherSequence()           another sequence, started at once; resumes when it ends
// A sequence belongs to the behaviour that started it and ends with it, and when the
// behaviour's object is deactivated. The Scheduler (scheduler.h) runs them.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/handle.h"

namespace engine {

class Scheduler;

using SequenceId = Handle;

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Condition, Child };

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;   // set when started
        SequenceId id;                    // slot in the scheduler
        WaitKind wait = WaitKind::None;   // what the suspended sequence waits for
        double until = 0.0;               // wake time for timed waits
        std::function<bool()> condition;  // for WaitUntil
        std::exception_ptr error;         // escaped exception, logged by the scheduler

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(CoroutineHandle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler.
    CoroutineHandle release() { return std::exchange(handle_, {}); }

private:
    CoroutineHandle handle_;  // owned until released
};

// Awaiting a sequence starts it as a child of the awaiting one.
struct ChildAwaiter {
    Sequence child;  // not yet started
    bool await_ready() const noexcept { return !child.valid(); }
    bool await_suspend(Sequence::CoroutineHandle parent);
    void await_resume() const noexcept {}
};
inline ChildAwaiter operator co_await(Sequence&& s) {
    return ChildAwaiter{std::move(s)};
}

struct WaitForSeconds {
    double seconds;  // game time
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::CoroutineHandle h) const;
    void await_resume() const noexcept {}
};

struct WaitForRealSeconds {
    double seconds;  // real time
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::CoroutineHandle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::CoroutineHandle h) const {
        h.promise().wait = WaitKind::NextFrame;
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::CoroutineHandle h) const {
        h.promise().wait = WaitKind::EndOfFrame;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;  // tested once per frame
    bool await_ready() const { return condition(); }
    void await_suspend(Sequence::CoroutineHandle h) {
        h.promise().wait = WaitKind::Condition;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
