// What the test worlds share: the fixture reader, a fresh game over a fresh engine, and a temporary data folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "core/DataTableManager.h"
#include "core/Pending.h"
#include "engine/DataFolder.h"
#include "engine/FakeHttp.h"
#include "engine/RecordingAudio.h"
#include "engine/World.h"
#include "online/CorutineInstance.h"
#include "online/UI_Login.h"

namespace test_support {

// The text of a fixture file, by its path below tests/fixtures ("forge/bag_items.json"); a missing file fails the test.
inline std::string ReadFixture(const std::string& path) {
  std::ifstream file(std::string(FORGE_FIXTURES) + "/" + path, std::ios::binary);
  if (!file) ADD_FAILURE() << "no fixture " << path;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A fresh game for one test: a fresh engine (see engine::World) and the game's own statics cleared (the tables, the
// server addresses, the title's start name and device language, the stand-in journal), when it begins and when it ends.
class GameWorld {
 public:
  explicit GameWorld(uint64_t seed = 1, int64_t clockTicks = engine::World::kDefaultClock) : engine(seed, clockTicks) {
    ClearGame();
  }
  ~GameWorld() { ClearGame(); }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // The scripted HTTP back end; unscripted addresses are refused.
  engine::FakeHttp& Http() const { return engine.Http(); }
  // The recording audio back end.
  engine::RecordingAudio& Audio() const { return engine.Audio(); }

  engine::World engine;

 private:
  static void ClearGame() {
    DataTableManager::ClearAllDatas();
    CorutineInstance::ResetAddresses();
    UI_Login::SetStartName("");
    UI_Login::SystemLanguage.clear();
    Pending::KeepJournal(false);
  }
};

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
