#pragma once
// Routines: C++20 coroutines owned by a component and stepped by the scene once per frame.
//
//   Routine FlyOff() {
//       co_await Wait(0.5);
//       ...
//   }
//
// A started routine runs at once up to its first wait. Hiding or destroying the owner ends it.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/coroutine.h"

namespace vx {

// When a suspended routine may go on. Every wait resumes in a later frame than the one that asked.
struct WaitCondition {
    enum class Kind { None, Time, Predicate };
    Kind kind = Kind::None;
    double until = 0;       // frame time
    uint64_t notBefore = 0; // frame count before which nothing resumes
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        promise_type() = default; // g++ 12 would otherwise build the promise from the coroutine's arguments
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        const FrameClock* clock = nullptr; // set by the scheduler before the first resume
        WaitCondition wait;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Gives the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(_handle); }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

namespace detail {
inline void SuspendUntilTime(Routine::Handle h, double seconds) {
    auto& p = h.promise();
    p.wait = {};
    p.wait.kind = WaitCondition::Kind::Time;
    p.wait.until = p.clock->time + seconds;
    p.wait.notBefore = p.clock->NextFrame();
}
} // namespace detail

// Waits the given seconds of frame time.
class WaitSeconds {
public:
    explicit WaitSeconds(double seconds) : _seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::SuspendUntilTime(h, _seconds); }
    void await_resume() const noexcept {}

private:
    double _seconds;
};

// Waits until a condition holds, checked once per frame after the frame step.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
    bool await_ready() const { return _predicate && _predicate(); }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.wait = {};
        p.wait.kind = WaitCondition::Kind::Predicate;
        p.wait.notBefore = p.clock->NextFrame();
        p.wait.predicate = std::move(_predicate);
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> _predicate;
};

inline WaitSeconds Wait(double seconds) {
    return WaitSeconds(seconds);
}
inline WaitSeconds NextFrame() {
    return WaitSeconds(0);
}
inline WaitUntil Until(std::function<bool()> predicate) {
    return WaitUntil(std::move(predicate));
}

// The result of an asynchronous request that completes later on the main loop. A routine can co_await it.
template <class T> class Async {
    struct State {
        bool done = false;
        T value{};
    };

public:
    Async() : _state(std::make_shared<State>()) {}
    static Async Ready(T value) {
        Async a;
        a.Complete(std::move(value));
        return a;
    }
    void Complete(T value) {
        if (_state->done) return;
        _state->value = std::move(value);
        _state->done = true;
    }
    bool done() const { return _state->done; }
    const T& value() const { return _state->value; }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<const State> s) : _state(std::move(s)) {}
        bool await_ready() const noexcept { return _state->done; }
        void await_suspend(Routine::Handle h) const {
            auto& p = h.promise();
            p.wait = {};
            p.wait.kind = WaitCondition::Kind::Predicate;
            p.wait.notBefore = p.clock->NextFrame();
            p.wait.predicate = [s = _state] { return s->done; };
        }
        T await_resume() const { return _state->value; }

    private:
        std::shared_ptr<const State> _state;
    };
    Awaiter operator co_await() const { return Awaiter(_state); }

private:
    std::shared_ptr<State> _state;
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Component;

// Runs the routines of every component of one scene.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock) : _clock(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    // Resumes every routine whose wait is over.
    void Step();
    std::size_t count() const;

private:
    struct Entry {
        Component* owner = nullptr;
        Routine::Handle handle;
        uint64_t id = 0;
        bool running = false;
        bool stopped = false;
    };
    bool Due(const Entry& e) const;
    void Resume(std::size_t index);
    void Compact();

    const FrameClock& _clock;
    std::vector<Entry> _entries;
    uint64_t _nextId = 1;
    int _stepping = 0;
};

} // namespace vx
