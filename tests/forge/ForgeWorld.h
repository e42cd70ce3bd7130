// A fresh forge world: fixture tables, an in-memory store, a fixed clock, a seeded random source, a scripted HTTP
// back end, the overlay with its bag window and the forge screen from their templates, under one UI root.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/SaveLoadData.h"
#include "core/UI_Common.h"
#include "engine/Clock.h"
#include "engine/FakeHttp.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UiCamera.h"
#include "engine/UiDriver.h"
#include "forge/ForgingPanel.h"
#include "forge/ForgingSlot.h"
#include "forge/ItemManager.h"
#include "forge/ItemSlot.h"
#include "online/CorutineInstance.h"
#include "tests/support/TestWorld.h"

namespace forge_test {

// Item ids of tests/fixtures/forge/forge_items.json.
constexpr uint16_t kOre = 1;      // material, level 1, type 2
constexpr uint16_t kIron = 12;    // material, level 1, type 0
constexpr uint16_t kWood = 13;    // material, level 1, type 1
constexpr uint16_t kSilver = 20;  // material, level 2
constexpr uint16_t kDust = 30;    // material, level 0
constexpr uint16_t kStar = 40;    // material, level 3 (no random table of that level)
constexpr uint16_t kGem = 213;    // material, level 1
constexpr uint16_t kSword = 101;  // weapon, level 1, made by recipe 1 from iron and wood
constexpr uint16_t kAxe = 102;    // weapon, level 2
constexpr uint16_t kStew = 901;   // dish, level 1
// Recipe ids of tests/fixtures/forge/forge_forging.json.
constexpr uint16_t kSwordRecipe = 1;  // wood + iron, always succeeds
constexpr uint16_t kAxeRecipe = 2;    // ore + gem: the same key as recipe 1
constexpr uint16_t kStewRecipe = 3;   // iron, iron, wood; needs job level 5
constexpr uint16_t kRelicRecipe = 4;  // wood, wood: a result of level 5
constexpr uint16_t kRiskyRecipe = 5;  // iron + silver, 40 % at job level 1
constexpr uint16_t kQuickStewRecipe = 6;  // ore + wood, a dish that always succeeds

inline std::string Fixture(const std::string& name) { return test_support::ReadFixture("forge/" + name); }

constexpr const char* kForge = "UI Root/ForgingPanel";
constexpr const char* kHint = "UI Root/UI_Common/CommonHint";
constexpr const char* kHintText = "UI Root/UI_Common/CommonHint/Outline/Text";
constexpr const char* kToastText = "UI Root/UI_Common/FloatHint/Toast/Text";

class ForgeWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &world.Http();
    fake->Reply(CorutineInstance::Server() + kInheritScript, 200, "1");
    auto& tables = DataTableManager::Instance();
    tables.LoadIntoTable(EnumDataTables::ItemData, Fixture("forge_items.json"));
    tables.LoadIntoTable(EnumDataTables::ForgingData, Fixture("forge_forging.json"));
    tables.LoadIntoTable(EnumDataTables::EffectData, Fixture("forge_effects.json"));
    tables.LoadIntoTable(EnumDataTables::LevelData, Fixture("forge_level.json"));
    tables.LoadIntoTable(EnumDataTables::StringData, Fixture("forge_strings.json"));
    game = std::make_unique<GameMain>();
    game->LoadData();
    BuildScreens();
  }
  // The screens go before the controller whose bag they show.
  void TearDown() override {
    engine::FrameLoop::ResetEngineState();
    game.reset();
  }

  void BuildScreens() {
    GameMain::RegisterTypes();
    ForgingPanel::Register();
    engine::Node* root = engine::Node::Create("UI Root", &engine::Scene::Root());
    root->SetLocalScale({engine::UiCamera::kUiRootScale, engine::UiCamera::kUiRootScale, 1});
    engine::Node::Create("CorutineInstance", root)->AddComponent<CorutineInstance>();
    engine::Node* common = engine::Templates::Load("UIPrefab/UI_Common", root);
    ASSERT_NE(common, nullptr);
    common->GetComponent<UI_Common>()->Wake();
    engine::Node* forgeNode = engine::Templates::Load("UIPrefab/ForgingPanel", root);
    ASSERT_NE(forgeNode, nullptr);
    forge = forgeNode->GetComponent<ForgingPanel>();
    forge->Wake();
    driver.Step();
  }

  // Puts a new stack straight into the bag and returns its uid.
  uint64_t Put(uint16_t id, uint16_t amount = 1) {
    ItemUnit unit = ItemManager::CreateItem(id, amount);
    game->ItemPack.TryAdd(unit.Uid(), unit);
    return unit.Uid();
  }
  ItemUnit* Stack(uint64_t uid) const { return game->ItemPack.Find(uid); }
  // Stored units of an id over the whole bag.
  int Stored(uint16_t id) const { return ItemManager::Inst->GetItemTotalyAmount(id, false); }
  // Reserved units over the whole bag.
  int Reserved() const {
    int total = 0;
    for (const auto& entry : game->ItemPack) total += entry.value.TakeTemporary;
    return total;
  }

  // Opens the forge over the bag window, as the main screen does.
  void OpenForge() {
    forge->Show();
    driver.Step();
  }
  ItemSlot* CellOf(uint64_t uid) const {
    for (ItemSlot* cell : ItemManager::Inst->_ItemSlots)
      if (cell->UID == uid && cell->IsActive()) return cell;
    return nullptr;
  }
  // Taps the bag cell that shows a stack.
  void TapCell(uint64_t uid) {
    ItemSlot* cell = CellOf(uid);
    ASSERT_NE(cell, nullptr) << "no shown cell for uid " << uid;
    driver.TapAt(driver.ScreenPointOf(*cell->GetNode()));
  }
  // Taps forging slot i.
  void TapSlot(int i) { driver.TapAt(driver.ScreenPointOf(*forge->allSlots.at(i)->GetNode())); }
  bool Tap(const std::string& forgePath) { return driver.Tap(std::string(kForge) + "/" + forgePath); }
  bool Shown(const std::string& forgePath) const {
    engine::Node* node = driver.FindNode(std::string(kForge) + "/" + forgePath);
    return node != nullptr && node->ActiveInHierarchy();
  }
  std::string Label(const std::string& forgePath) const {
    return driver.LabelText(std::string(kForge) + "/" + forgePath);
  }
  // The message box's text, or "" while it is hidden; closing it with a tap.
  std::string TakeMessage() {
    engine::Node* hint = driver.FindNode(kHint);
    if (hint == nullptr || !hint->ActiveInHierarchy()) return "";
    std::string text = driver.LabelText(kHintText);
    driver.Tap(kHint);
    return text;
  }
  std::string SavedJson() const { return engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J); }
  // Backup uploads sent to the game server since the world was built or the calls were last cleared.
  int Uploads() const {
    int count = 0;
    for (const engine::FakeHttpCall& call : fake->Calls()) count += call.url.ends_with(kInheritScript);
    return count;
  }

  static constexpr const char* kInheritScript = "SendInherit.php";

  test_support::GameWorld world{11, engine::Clock::Ticks({2026, 3, 10, 15, 30, 0, 0})};
  engine::FakeHttp* fake = nullptr;
  std::unique_ptr<GameMain> game;
  ForgingPanel* forge = nullptr;
  mutable engine::UiDriver driver;
};

}  // namespace forge_test
