#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   engine::Routine DinoSaurController::IsBiteFalse() {
//       co_await engine::Wait(0.5f);   // scaled seconds; holds while time is stopped
//       anim->SetBool("isBite", false);
//   }
//   ...
//   StartRoutine(IsBiteFalse());
//
// A wait of S seconds begun when Time.time was t ends in the routine phase of
// the first later frame whose Time.time is at least t + S.
#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

class Routine {
public:
    struct promise_type {
        std::uint32_t slot = UINT32_MAX;  // the scheduler's slot once started
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    HandleType release() { return std::exchange(h_, {}); }

private:
    explicit Routine(HandleType h) : h_(h) {}
    HandleType h_;
};

namespace detail {
void ScheduleWait(std::uint32_t slot, double seconds, bool realtime);
}

// Waits S seconds of scaled time (stops while the time scale is 0).
struct Wait {
    explicit Wait(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const { detail::ScheduleWait(h.promise().slot, seconds, false); }
    void await_resume() const noexcept {}
};

// Waits S seconds of unscaled time (runs on while the time scale is 0).
struct WaitRealtime {
    explicit WaitRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const { detail::ScheduleWait(h.promise().slot, seconds, true); }
    void await_resume() const noexcept {}
};

// Waits until the next frame's routine phase.
struct NextFrame : Wait {
    NextFrame() : Wait(0.0) {}
};

}  // namespace engine
