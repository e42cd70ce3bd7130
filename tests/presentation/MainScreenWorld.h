// A fresh hub world: fixture tables, an in-memory store, a fixed clock, a seeded random source, recorded audio,
// the overlay, the HUD and the main screen with its forge from their templates, driven by a UiDriver.
#pragma once

#include <gtest/gtest.h>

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
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UiCamera.h"
#include "engine/UiDriver.h"
#include "engine/UiHandlers.h"
#include "forge/ItemManager.h"
#include "forge/ItemSlot.h"
#include "online/CorutineInstance.h"
#include "presentation/FunctionPanel.h"
#include "presentation/SoundManager.h"
#include "presentation/UI_Main.h"
#include "tests/support/TestWorld.h"

namespace main_test {

// Item ids of tests/fixtures/presentation/main_items.json.
constexpr uint16_t kIron = 12;
constexpr uint16_t kWood = 13;
constexpr uint16_t kSword = 101;  // made by recipe 1 from wood and iron, always
constexpr uint16_t kAxe = 102;
constexpr uint16_t kChickenEgg = 3051;

constexpr const char* kHub = "UI Root/UI_Main";
constexpr const char* kEntries = "UI Root/UI_Main/PlatFormGroup/MainPlatform/Main/Scroll View/Background";
constexpr const char* kOverlay = "UI Root/UI_Common";
constexpr const char* kHint = "UI Root/UI_Common/CommonHint";
constexpr const char* kHintText = "UI Root/UI_Common/CommonHint/Outline/Text";
constexpr const char* kToastText = "UI Root/UI_Common/FloatHint/Toast/Text";
constexpr const char* kConfirm = "UI Root/UI_Common/ConfirmPanel";

inline std::string Fixture(const std::string& path) { return test_support::ReadFixture(path); }

class MainScreenWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = &world.Audio();
    auto& tables = DataTableManager::Instance();
    tables.LoadIntoTable(EnumDataTables::ItemData, Fixture("presentation/main_items.json"));
    tables.LoadIntoTable(EnumDataTables::ForgingData, Fixture("presentation/main_forging.json"));
    tables.LoadIntoTable(EnumDataTables::EffectData, Fixture("presentation/main_effects.json"));
    tables.LoadIntoTable(EnumDataTables::LevelData, Fixture("presentation/main_level.json"));
    tables.LoadIntoTable(EnumDataTables::StringData, Fixture("presentation/main_strings.json"));
    game = std::make_unique<GameMain>();
    game->LoadData();
    game->saveData.PlayerName = "Mira";
    Pending::KeepJournal(true);
    engine::LogCapture log;
    BuildScreens();
    for (const engine::LogLine& line : log.Lines()) {
      if (line.kind == engine::LogKind::Error) wakeErrors.push_back(line.text);
    }
  }

  // The screens go before the controller they read.
  void TearDown() override {
    engine::FrameLoop::ResetEngineState();
    game.reset();
  }

  static void SetClock(int hour, int minute) {
    engine::Clock::SetFixed(engine::Clock::Ticks({2026, 3, 10, hour, minute, 0, 0}));
  }

  // The overlay, the sound player, the HUD and the hub as the main-scene build makes them.
  void BuildScreens() {
    GameMain::RegisterTypes();
    engine::Node* root = engine::Node::Create("UI Root", &engine::Scene::Root());
    root->SetLocalScale({engine::UiCamera::kUiRootScale, engine::UiCamera::kUiRootScale, 1});
    game->_UIRoot = root;
    engine::Node::Create("CorutineInstance", &engine::Scene::Root())->AddComponent<CorutineInstance>();
    engine::Node::Create("SoundManager", &engine::Scene::Root())->AddComponent<SoundManager>()->Wake();
    engine::Node* common = engine::Templates::Load("UIPrefab/UI_Common", root);
    ASSERT_NE(common, nullptr);
    game->_common = common->GetComponent<UI_Common>();
    game->_common->Wake();
    game->_UI_Function = game->LoadUIPrefab(UIMember::UI_Functions);
    if (game->_UI_Function != nullptr) game->_UI_Function->GetComponent<FunctionPanel>()->Wake();
    game->_UI_Main = game->LoadUIPrefab(UIMember::UI_Main);
    ASSERT_NE(game->_UI_Main, nullptr);
    hub = game->_UI_Main->GetComponent<UI_Main>();
    hub->Wake();
    driver.Step();
  }

  // Puts a new stack straight into the bag and returns its uid.
  uint64_t Put(uint16_t id, uint16_t amount = 1) {
    ItemUnit unit = ItemManager::CreateItem(id, amount);
    game->ItemPack.TryAdd(unit.Uid(), unit);
    return unit.Uid();
  }
  int Stored(uint16_t id) const { return ItemManager::Inst->GetItemTotalyAmount(id, false); }
  // Taps the bag cell that shows a stack.
  void TapCell(uint64_t uid) {
    for (ItemSlot* cell : ItemManager::Inst->_ItemSlots) {
      if (cell->UID == uid && cell->IsActive()) {
        driver.TapAt(driver.ScreenPointOf(*cell->GetNode()));
        return;
      }
    }
    ADD_FAILURE() << "no shown cell for uid " << uid;
  }
  bool Shown(const std::string& path) const {
    engine::Node* node = driver.FindNode(path);
    return node != nullptr && node->ActiveInHierarchy();
  }
  std::string Entry(const std::string& name) const { return std::string(kEntries) + "/" + name; }
  // The message box's text, or "" while it is hidden; closing it with a tap.
  std::string TakeMessage() {
    if (!Shown(kHint)) return "";
    std::string text = driver.LabelText(kHintText);
    driver.Tap(kHint);
    return text;
  }
  std::string Toast() const { return Shown(kToastText) ? driver.LabelText(kToastText) : ""; }
  std::string SavedJson() const { return engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J); }
  // The effect clips played so far, in order.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> clips;
    for (const engine::AudioCall& call : audio->Calls()) {
      if (call.kind == engine::AudioCallKind::PlaySound) clips.push_back(call.clip);
    }
    return clips;
  }

  test_support::GameWorld world{5, engine::Clock::Ticks({2026, 3, 10, 12, 0, 0, 0})};
  std::unique_ptr<GameMain> game;
  UI_Main* hub = nullptr;
  // Errors logged while the screens were built and woken (a missing part, an unknown binding).
  std::vector<std::string> wakeErrors;
  engine::RecordingAudio* audio = nullptr;
  mutable engine::UiDriver driver;
};

}  // namespace main_test
