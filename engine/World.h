// A fresh engine for one test or benchmark: every static service is reset when the world begins and when it ends.
#pragma once

#include <cstdint>

namespace engine {

class FakeHttp;
class RecordingAudio;

// Tests build one world each (as a member or a local), so that they run in any order: nothing a test leaves in a
// static service reaches the next one. Game-level statics (tables, server addresses) are the game's to reset.
class World {
 public:
  // The clock a world starts at unless a test names another: 2026-01-01 12:00.
  static const int64_t kDefaultClock;

  // Empties the scene tree, routines, timers, tweens, input, UI events and time; forgets the cached templates,
  // atlases and pictures and the named button handlers; puts the resource and data-folder roots back to their
  // defaults; opens an empty in-memory store; fixes the clock at clockTicks; seeds the random source; installs a
  // new scripted HTTP back end and a new recording audio back end.
  explicit World(uint64_t seed = 1, int64_t clockTicks = kDefaultClock);
  // The same reset again, then the system clock, a closed store and the default HTTP and audio back ends.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The scripted HTTP back end of this world; unscripted addresses are refused.
  FakeHttp& Http() const { return *http_; }
  // The recording audio back end of this world.
  RecordingAudio& Audio() const { return *audio_; }

 private:
  static void ResetServices();

  FakeHttp* http_ = nullptr;
  RecordingAudio* audio_ = nullptr;
};

}  // namespace engine
