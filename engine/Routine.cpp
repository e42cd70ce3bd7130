// The routine scheduler. Routines may start and stop routines (themselves too) while they run, and a
// destroyed frame's destructors may call back in, so entries are only erased by the outermost call.
#include "engine/Routine.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {

struct Entry {
  uint64_t id = 0;
  const void* host = nullptr;
  HostHandle life;  // empty for a host given by its address only
  bool hasLife = false;
  Routine::Handle root;  // empty once the routine has ended
  RoutineState state;
  bool running = false;
  bool stopped = false;
};

std::vector<std::unique_ptr<Entry>> entries;
uint64_t nextId = 1;
int depth = 0;  // scheduler calls in progress, nested when routines or destructors call back in
bool stepping = false;

// Held by every scheduler call; ended entries are erased when the outermost call returns.
struct Busy {
  Busy() { ++depth; }
  ~Busy() {
    if (--depth == 0) std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e->root; });
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

void LogError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Exception(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Exception("Routine ended by an unknown exception");
  }
}

void End(Entry& entry) {
  entry.stopped = true;
  const Routine::Handle root = std::exchange(entry.root, {});
  const std::exception_ptr error = root.done() ? root.promise().error : nullptr;
  root.destroy();
  if (error) LogError(error);
}

void Resume(Entry& entry) {
  entry.running = true;
  entry.state.leaf.resume();
  entry.running = false;
  if (entry.root && (entry.stopped || entry.root.done())) End(entry);
}

void StopEntry(Entry& entry) {
  if (!entry.root || entry.stopped) return;
  entry.stopped = true;
  if (!entry.running) End(entry);
}

RoutineHandle StartEntry(Routine::Handle root, const void* host, HostHandle life, bool hasLife) {
  const Busy busy;
  auto owned = std::make_unique<Entry>();
  Entry& entry = *owned;
  entry.id = nextId++;
  entry.host = host;
  entry.life = std::move(life);
  entry.hasLife = hasLife;
  entry.root = root;
  entry.root.promise().state = &entry.state;
  entry.state.leaf = entry.root;
  entries.push_back(std::move(owned));
  const RoutineHandle handle{entry.id};
  Resume(entry);
  return handle;
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void RoutineWait::await_suspend(std::coroutine_handle<RoutinePromise> routine) {
  RoutineState& state = *routine.promise().state;
  state.leaf = routine;
  state.ready = std::move(ready_);
  state.frame = Time::FrameCount();
}

RoutineWait NextFrame() {
  return RoutineWait([] { return true; }, false);
}

RoutineWait Seconds(float seconds) {
  if (!std::isfinite(seconds)) {
    Log::Warning("Seconds: wait of " + std::to_string(seconds) + " s taken as 0");
    seconds = 0;
  }
  // Summed in double so that many short frames do not fall a rounding short of the wait.
  return RoutineWait(
      [elapsed = 0.0, seconds]() mutable {
        elapsed += Time::DeltaTime();
        return elapsed >= seconds;
      },
      false);
}

RoutineWait WaitUntil(std::function<bool()> predicate) {
  if (!predicate) {
    Log::Error("WaitUntil: no predicate, continuing at once");
    return RoutineWait([] { return true; }, true);
  }
  return RoutineWait(std::move(predicate), true);
}

RoutineHandle Routines::Start(Routine routine, const void* host) {
  if (!routine.handle_) {
    Log::Error("Routines::Start: the routine is empty");
    return {};
  }
  return StartEntry(std::exchange(routine.handle_, {}), host, {}, false);
}

RoutineHandle Routines::Start(Routine routine, const HostHandle& host) {
  if (!routine.handle_) {
    Log::Error("Routines::Start: the routine is empty");
    return {};
  }
  const std::shared_ptr<const void> alive = host.lock();
  if (!alive) {
    Log::Error("Routines::Start: the host is destroyed; the routine is dropped");
    return {};
  }
  return StartEntry(std::exchange(routine.handle_, {}), alive.get(), host, true);
}

void Routines::Stop(RoutineHandle handle) {
  const Busy busy;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i]->id == handle.id) {
      StopEntry(*entries[i]);
      break;
    }
  }
}

void Routines::StopHost(const void* host) {
  const Busy busy;
  // By index: a destructor run by End may start routines and grow the list.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i]->host == host) StopEntry(*entries[i]);
  }
}

void Routines::Step() {
  if (stepping) {
    Log::Error("Routines::Step called from inside a step");
    return;
  }
  const Busy busy;
  stepping = true;
  const int64_t frame = Time::FrameCount();
  // Routines started during this step already ran at Start and wait for a later frame.
  const size_t count = entries.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& entry = *entries[i];
    if (!entry.root || entry.stopped || entry.state.frame >= frame) continue;
    if (entry.hasLife && entry.life.expired()) {
      StopEntry(entry);
      continue;
    }
    // The predicate is the game's code: it may throw, or stop this very routine.
    bool ready = false;
    try {
      ready = entry.state.ready();
    } catch (...) {
      LogError(std::current_exception());
      StopEntry(entry);
    }
    if (ready && entry.root && !entry.stopped) Resume(entry);
  }
  stepping = false;
}

size_t Routines::Count() {
  size_t count = 0;
  for (const auto& entry : entries) count += entry->root && !entry->stopped ? 1 : 0;
  return count;
}

void Routines::Clear() {
  const Busy busy;
  for (size_t i = 0; i < entries.size(); ++i) StopEntry(*entries[i]);
}

}  // namespace engine
