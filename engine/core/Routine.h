#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a routine may wait for. A routine resumes at the earliest on the next frame, except after
// WaitForFixedUpdate, which resumes after the next physics step.
struct WaitForSeconds {
    float seconds;  // scaled time: stops while Time::timeScale is 0
};
struct WaitForSecondsRealtime {
    float seconds;  // real time: runs on while the game is paused
};
struct WaitForFixedUpdate {};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;  // tested once a frame
};

class Routine;

namespace detail {

enum class WaitKind { None, Seconds, Realtime, FixedUpdate, NextFrame, Until, Child };

struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // Seconds: Time::time(); Realtime: Time::realtimeSinceStartup()
    long frame = 0;                   // the frame the wait began in
    std::function<bool()> condition;  // Until
};

struct RoutinePromise;

}  // namespace detail

// A waiting routine: a C++20 coroutine run by the engine on behalf of a component
// (Component::StartCoroutine). Write routines as member functions returning Routine; a lambda's captures
// would not outlive the call that made it.
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Release();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

private:
    void Release() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {

struct SuspendWith {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

struct RoutinePromise {
    Wait wait;
    Routine child;  // set by `co_await otherRoutine`, taken over by the scheduler
    std::exception_ptr error;

    Routine get_return_object() { return Routine{Routine::Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    SuspendWith await_transform(WaitForSeconds w);
    SuspendWith await_transform(WaitForSecondsRealtime w);
    SuspendWith await_transform(WaitForFixedUpdate);
    SuspendWith await_transform(NextFrame);
    SuspendWith await_transform(WaitUntil w);
    SuspendWith await_transform(Routine&& r);
};

}  // namespace detail
}  // namespace engine
