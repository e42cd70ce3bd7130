// The timer list. Callbacks may add and cancel timers while a step runs, so a timer is only
// marked done there and the list is compacted once the outermost call has returned.
#include "engine/Timers.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {

struct Timer {
  uint64_t id = 0;
  const void* host = nullptr;
  float seconds = 0;
  double elapsed = 0;  // double, so that many short frames do not fall a rounding short
  int64_t frame = 0;   // Time::FrameCount() when added; that frame's time does not count
  std::function<void()> callback;
  bool done = false;
  HostHandle life;  // empty for a host given by its address only
  bool hasLife = false;
};

std::vector<Timer> timers;
uint64_t nextId = 1;
int depth = 0;

struct Busy {
  Busy() { ++depth; }
  ~Busy() {
    if (--depth == 0) std::erase_if(timers, [](const Timer& t) { return t.done; });
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

void Run(std::function<void()>& callback) {
  try {
    callback();
  } catch (const std::exception& e) {
    Log::Exception(std::string("Timer callback threw: ") + e.what());
  } catch (...) {
    Log::Exception("Timer callback threw an unknown exception");
  }
}

TimerHandle Add(float seconds, std::function<void()> callback, const void* host, HostHandle life, bool hasLife) {
  if (!callback) {
    Log::Error("Timers::After: no callback");
    return {};
  }
  if (!std::isfinite(seconds)) {
    Log::Warning("Timers::After: delay of " + std::to_string(seconds) + " s taken as 0");
    seconds = 0;
  }
  const uint64_t id = nextId++;
  timers.push_back(
      Timer{id, host, seconds, 0, Time::FrameCount(), std::move(callback), false, std::move(life), hasLife});
  return {id};
}

}  // namespace

TimerHandle Timers::After(float seconds, std::function<void()> callback, const void* host) {
  return Add(seconds, std::move(callback), host, {}, false);
}

TimerHandle Timers::After(float seconds, std::function<void()> callback, const HostHandle& host) {
  const std::shared_ptr<const void> alive = host.lock();
  if (!alive) {
    Log::Error("Timers::After: the host is destroyed; the timer is dropped");
    return {};
  }
  return Add(seconds, std::move(callback), alive.get(), host, true);
}

void Timers::Cancel(TimerHandle handle) {
  const Busy busy;
  for (Timer& timer : timers) {
    if (timer.id == handle.id) timer.done = true;
  }
}

void Timers::CancelHost(const void* host) {
  const Busy busy;
  for (Timer& timer : timers) {
    if (timer.host == host) timer.done = true;
  }
}

void Timers::Step() {
  const Busy busy;
  const int64_t frame = Time::FrameCount();
  const float delta = Time::DeltaTime();
  // By index and up to the present count: a callback may add timers, which wait for a later frame.
  const size_t count = timers.size();
  for (size_t i = 0; i < count; ++i) {
    if (timers[i].done || timers[i].frame >= frame) continue;
    if (timers[i].hasLife && timers[i].life.expired()) {
      timers[i].done = true;
      continue;
    }
    timers[i].elapsed += delta;
    if (timers[i].elapsed < timers[i].seconds) continue;
    timers[i].done = true;
    std::function<void()> callback = std::move(timers[i].callback);
    Run(callback);
  }
}

void Timers::Clear() {
  const Busy busy;
  for (Timer& timer : timers) timer.done = true;
}

}  // namespace engine
