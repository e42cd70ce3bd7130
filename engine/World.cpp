// The fresh engine of a test: the reset of every static service, on entry and on exit.
#include "engine/World.h"

#include <memory>

#include "engine/Atlas.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/FakeHttp.h"
#include "engine/FrameLoop.h"
#include "engine/Http.h"
#include "engine/Pictures.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/RecordingAudio.h"
#include "engine/Resources.h"
#include "engine/Templates.h"
#include "engine/UiHandlers.h"

namespace engine {

const int64_t World::kDefaultClock = Clock::Ticks({2026, 1, 1, 12, 0, 0, 0});

World::World(uint64_t seed, int64_t clockTicks) {
  ResetServices();
  Prefs::OpenMemory();
  Clock::SetFixed(clockTicks);
  Random::Seed(seed);
  auto http = std::make_unique<FakeHttp>();
  http_ = http.get();
  Http::SetBackend(std::move(http));
  auto audio = std::make_unique<RecordingAudio>();
  audio_ = audio.get();
  Audio::SetCurrent(std::move(audio));
}

World::~World() {
  ResetServices();
  Http::SetBackend(nullptr);
  Audio::SetCurrent(nullptr);
  Clock::UseSystem();
  Prefs::Close();
}

void World::ResetServices() {
  // The tree goes first: its components may still hold routines, timers and tweens of their own.
  FrameLoop::ResetEngineState();
  UiHandlers::Clear();
  Templates::ClearCache();
  Atlas::ClearCache();
  Pictures::Clear();
  Resources::ResetRoots();
  DataFolder::SetRoot("");
}

}  // namespace engine
