// Routine: a frame-stepped routine written as a C++20 coroutine. It runs on the main thread
// under a RoutineRunner and pauses with `co_await WaitFrames(n)`, `co_await WaitSeconds(s)` or
// `co_await WaitUntil(predicate)`:
//
//     engine::Routine Blink(Light& light) {
//         for (int i = 0; i < 3; ++i) {
//             light.on = !light.on;
//             co_await engine::WaitSeconds(0.5f);
//         }
//     }
//     routines.Start(this, Blink(light));
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class RoutineWait { NextFrame, Frames, Seconds, Until };

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        // The runner starts the body: nothing runs before RoutineRunner::Start.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }

        // What the routine waits for, set by the awaitable it suspended on.
        RoutineWait wait = RoutineWait::NextFrame;
        int frames = 1;
        double seconds = 0.0;
        std::function<bool()> until;
        std::exception_ptr failure;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Holds a routine that was not handed to a runner yet.
    bool Valid() const { return static_cast<bool>(handle); }

  private:
    friend class RoutineRunner;
    explicit Routine(Handle h) : handle(h) {}
    Handle Release() { return std::exchange(handle, {}); }
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }

    Handle handle;
};

/// Resumes after `count` frames (1: the next frame; less than 1 counts as 1).
struct WaitFrames {
    explicit WaitFrames(int count = 1) : count(count) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::Frames;
        h.promise().frames = count < 1 ? 1 : count;
    }
    void await_resume() const noexcept {}
    int count;
};

/// Resumes in the first frame whose game time is at least `seconds` later (never this frame).
struct WaitSeconds {
    explicit WaitSeconds(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
    float seconds;
};

/// Resumes in the first frame, from the next one on, in which the predicate answers true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = RoutineWait::Until;
        h.promise().until = std::move(predicate);
    }
    void await_resume() const noexcept {}
    std::function<bool()> predicate;
};

}  // namespace engine
