#pragma once
// Routines: C++20 coroutines that the engine resumes on the main thread after a wait.
//
//   Routine Load_Levels::LoadLevelGame(float waitTime) {
//     co_await WaitForSeconds(waitTime);
//     loadingScreen->SetActive(true);
//     StartRoutine(LoadLevelAsync());
//   }
//
// A routine starts at once and runs until its first wait, like a call; the engine keeps it
// afterwards and ends it with its behaviour.
#include "platform/core/compat.h"
#include <exception>
#include <utility>

namespace tarmac {

enum class WaitKind { None, Seconds, NextFrame, FixedStep };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    float seconds = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  // Gives up ownership of the coroutine frame to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace routine_detail {
struct Wait {
  WaitKind kind;
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

// Resumes in the first frame at which `seconds` of game time have passed since the wait began.
inline routine_detail::Wait WaitForSeconds(float seconds) {
  return {WaitKind::Seconds, seconds};
}
// Resumes in the next frame, after the frame callbacks.
inline routine_detail::Wait NextFrame() { return {WaitKind::NextFrame, 0}; }
// Resumes after the fixed-step callbacks of the next fixed step.
inline routine_detail::Wait WaitForFixedStep() { return {WaitKind::FixedStep, 0}; }

}  // namespace tarmac
