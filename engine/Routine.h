// Routines: C++20 coroutines that the engine steps once a frame, what they wait for, and their scheduler.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/HostHandle.h"

namespace engine {

class Routine;
struct RoutinePromise;

// What a started routine is suspended on: the innermost waiting frame and the condition that resumes it.
struct RoutineState {
  std::coroutine_handle<> leaf;
  std::function<bool()> ready;  // asked once a frame, from the frame after the suspension on
  int64_t frame = 0;            // Time::FrameCount() when it suspended
};

// The awaitable that NextFrame, Seconds and WaitUntil return.
class RoutineWait {
 public:
  RoutineWait(std::function<bool()> ready, bool checkNow) : ready_(std::move(ready)), checkNow_(checkNow) {}
  bool await_ready() { return checkNow_ && ready_(); }
  void await_suspend(std::coroutine_handle<RoutinePromise> routine);
  void await_resume() const noexcept {}

 private:
  std::function<bool()> ready_;
  bool checkNow_;
};

// Continues in the next frame's step.
RoutineWait NextFrame();
// Continues in the first frame's step by which this many seconds of frame time have passed after this frame.
RoutineWait Seconds(float seconds);
// Continues at once when the predicate holds, otherwise in the first frame's step where it does.
RoutineWait WaitUntil(std::function<bool()> predicate);

struct RoutinePromise {
  RoutineState* state = nullptr;
  std::coroutine_handle<> parent;  // the routine awaiting this one, if any
  std::exception_ptr error;

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  auto final_suspend() noexcept {
    struct ToParent {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> self) noexcept {
        const std::coroutine_handle<> parent = self.promise().parent;
        return parent ? parent : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    return ToParent{};
  }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }
  // A routine awaits only what the scheduler can resume: the waits above and other routines.
  RoutineWait await_transform(RoutineWait wait) { return wait; }
  auto await_transform(Routine&& child);
};

// A routine's coroutine. A function returning Routine runs only once it is started with
// Routines::Start or awaited by another routine (`co_await Child()` continues when the child ends,
// and rethrows an exception the child ended with).
class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

 private:
  friend struct RoutinePromise;
  friend class Routines;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

inline Routine RoutinePromise::get_return_object() {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

inline auto RoutinePromise::await_transform(Routine&& child) {
  struct RunChild {
    Routine child;
    bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
    std::coroutine_handle<> await_suspend(Routine::Handle parent) noexcept {
      child.handle_.promise().parent = parent;
      child.handle_.promise().state = parent.promise().state;
      return child.handle_;
    }
    void await_resume() {
      if (child.handle_ && child.handle_.promise().error) std::rethrow_exception(child.handle_.promise().error);
    }
  };
  return RunChild{std::move(child)};
}

struct RoutineHandle {
  uint64_t id = 0;
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// The scheduler: routines in start order, each owned by a host, stepped once a frame.
class Routines {
 public:
  // Runs the routine up to its first suspension and keeps it for the steps that follow; the host is a key only.
  static RoutineHandle Start(Routine routine, const void* host);
  // The same for a host known by a weak handle; refused (logged, empty handle) when the host is already gone.
  static RoutineHandle Start(Routine routine, const HostHandle& host);
  // Ends a routine without resuming it again; a routine that stops itself ends at its next suspension.
  static void Stop(RoutineHandle handle);
  // Ends every routine of this host (a host calls it when it is destroyed).
  static void StopHost(const void* host);
  // Resumes, in start order, each routine whose wait has ended; the frame loop calls it once a frame.
  static void Step();
  // Number of routines that have not ended.
  static size_t Count();
  // Ends every routine (tests).
  static void Clear();
};

}  // namespace engine
