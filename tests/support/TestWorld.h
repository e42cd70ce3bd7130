// Steps the test worlds share: a fresh engine with a scripted HTTP back end, its end, and a temporary data folder.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/FakeHttp.h"
#include "engine/FrameLoop.h"
#include "engine/Http.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/UiHandlers.h"
#include "online/CorutineInstance.h"

namespace test_support {

// Installs a new scripted HTTP back end and returns it; unscripted addresses are refused.
inline engine::FakeHttp* InstallFakeHttp() {
  auto backend = std::make_unique<engine::FakeHttp>();
  engine::FakeHttp* fake = backend.get();
  engine::Http::SetBackend(std::move(backend));
  return fake;
}

// Empties the engine, opens an in-memory store, fixes the clock, seeds the random source, restores the default
// server addresses and installs a new scripted HTTP back end, which it returns.
inline engine::FakeHttp* FreshEngine(uint64_t seed, int64_t clockTicks) {
  engine::FrameLoop::ResetEngineState();
  engine::UiHandlers::Clear();
  engine::Templates::ClearCache();
  engine::Prefs::OpenMemory();
  engine::Clock::SetFixed(clockTicks);
  engine::Random::Seed(seed);
  CorutineInstance::ResetAddresses();
  return InstallFakeHttp();
}

// Empties the engine, drops the HTTP back end and the audio, returns the clock to the system and closes the store.
inline void EndEngine() {
  engine::FrameLoop::ResetEngineState();
  engine::Http::SetBackend(nullptr);
  engine::Audio::SetCurrent(nullptr);
  engine::Clock::UseSystem();
  engine::Prefs::Close();
}

// A new folder under the system's temporary folder that holds the data folder root while it lives; its end
// restores the default root and removes the folder with everything in it.
class TempDataFolder {
 public:
  // Makes the folder from a name prefix and points the data folder root at its sub folder, or at itself when sub is
  // empty; Path() stays empty when the folder could not be made.
  explicit TempDataFolder(const std::string& prefix, const std::string& sub = "") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path = pattern;
    engine::DataFolder::SetRoot((sub.empty() ? path : path / sub).string());
  }
  // Restores the default data folder root and removes the folder.
  ~TempDataFolder() {
    engine::DataFolder::SetRoot("");
    if (path.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  // The folder made, or empty when making it failed.
  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

}  // namespace test_support
