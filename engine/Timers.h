// Timed callbacks: each runs once after a number of seconds of frame time.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/HostHandle.h"

namespace engine {

struct TimerHandle {
  uint64_t id = 0;
  friend bool operator==(TimerHandle, TimerHandle) = default;
};

class Timers {
 public:
  // Runs the callback once, in the first step by which this much frame time has passed after this frame; the
  // host is a key for CancelHost only.
  static TimerHandle After(float seconds, std::function<void()> callback, const void* host = nullptr);
  // The same for a host known by a weak handle; refused (logged, empty handle) when the host is already gone.
  static TimerHandle After(float seconds, std::function<void()> callback, const HostHandle& host);
  // Drops a timer that has not run yet; a handle that has run or is unknown is ignored.
  static void Cancel(TimerHandle handle);
  // Drops every timer of this host (a host calls it when it is destroyed).
  static void CancelHost(const void* host);
  // Counts this frame's time and runs, in the order they were added, the timers that are due.
  static void Step();
  // Drops every timer (tests).
  static void Clear();
};

}  // namespace engine
