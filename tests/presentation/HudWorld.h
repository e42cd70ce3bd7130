// A fresh game world for the HUD tests: the real first scene and main-scene build over small fixture tables,
// a fixed clock, a seeded random source, an in-memory store, recorded sounds and a scripted server.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/SaveLoadData.h"
#include "core/UI_Common.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/FakeHttp.h"
#include "engine/FrameLoop.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UiDriver.h"
#include "presentation/FunctionPanel.h"
#include "tests/support/TestWorld.h"

namespace hud::test {

inline std::string Fixture(const std::string& name) { return test_support::ReadFixture("presentation/" + name); }

class HudWorld : public ::testing::Test {
 protected:
  static constexpr int kFramesPerSecond = 60;
  static constexpr const char* kHud = "UI Root/UI_Functions";

  void SetUp() override {
    // Only the source assets: built tables or a player's data folder would replace the fixture tables.
    engine::Resources::SetRoots({std::string(FORGE_FIXTURES) + "/../../assets"});
    engine::DataFolder::SetRoot(std::string(FORGE_BINARY_DIR) + "/hud_test_data");
    audio = &world.Audio();
    server = &world.Http();
    auto& tables = DataTableManager::Instance();
    tables.LoadIntoTable(EnumDataTables::StringData, Fixture("hud_strings.json"));
    tables.LoadIntoTable(EnumDataTables::ItemData, Fixture("hud_items.json"));
    tables.LoadIntoTable(EnumDataTables::EffectData, Fixture("hud_effects.json"));
    tables.LoadIntoTable(EnumDataTables::StageData, Fixture("hud_stage.json"));
  }

  // Stores the save the next start-up reads; a name lets the title go straight into the game.
  static void StoreSave(PlayerSaveData save) {
    if (save.PlayerName.empty()) save.PlayerName = "Tester";
    SaveLoadData::SaveDataJ(save);
  }

  // Starts the game as the app does and runs the main-scene build until the adventure has been entered.
  void StartGame() {
    if (!engine::Prefs::HasKey(SaveLoadData::SAVE_NAME_J)) StoreSave({});
    game = GameMain::CreateFirstScene(engine::Scene::Root());
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 30 && game->_UI_Guild == nullptr; ++i) {
      driver.Step();
      if (i == 2 && game->_UI_Function == nullptr) game->OnPlayerLogin();
    }
    ASSERT_NE(game->_UI_Guild, nullptr);
    StepSeconds(3);
    hud = FunctionPanel::Inst;
    ASSERT_NE(hud, nullptr);
  }

  void StepSeconds(float seconds) { driver.Step(static_cast<int>(seconds * kFramesPerSecond)); }

  static std::string At(const std::string& path) { return std::string(kHud) + "/" + path; }
  std::string Label(const std::string& path) const { return driver.LabelPlainText(At(path)); }
  bool Shown(const std::string& path) const {
    engine::Node* node = driver.FindNode(At(path));
    return node != nullptr && node->ActiveInHierarchy();
  }
  std::string Toast() const { return driver.LabelPlainText("UI Root/UI_Common/FloatHint/Toast/Text"); }

  // How often a clip was played as a sound effect.
  int Played(const std::string& clip) const {
    return static_cast<int>(std::count_if(audio->Calls().begin(), audio->Calls().end(), [&](const engine::AudioCall& c) {
      return c.kind == engine::AudioCallKind::PlaySound && c.clip == clip;
    }));
  }
  // How many backups were uploaded.
  int Uploads() const {
    return static_cast<int>(std::count_if(server->Calls().begin(), server->Calls().end(), [](const engine::FakeHttpCall& c) {
      return c.url.find("SendInherit.php") != std::string::npos;
    }));
  }
  static int Journaled(const std::string& call) {
    return static_cast<int>(std::count(Pending::Journal().begin(), Pending::Journal().end(), call));
  }
  // The save as last written to the store.
  static PlayerSaveData Stored() { return SaveLoadData::LoadDataJ(); }

  test_support::GameWorld world{5, engine::Clock::Ticks({2026, 3, 10, 12, 0, 0, 0})};
  engine::UiDriver driver;
  engine::RecordingAudio* audio = nullptr;
  engine::FakeHttp* server = nullptr;
  GameMain* game = nullptr;
  FunctionPanel* hud = nullptr;
};

}  // namespace hud::test
