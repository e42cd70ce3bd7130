// A fresh game world for the battle tests: fixture tables, a seeded random source, an in-memory store, the
// controller with its frame tick, the bag, and the real adventure screen under a UI root.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "adventure/BossAppearManager.h"
#include "adventure/MonsterInst.h"
#include "adventure/UI_Adventure.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/SaveLoadData.h"
#include "engine/Clock.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UiCamera.h"
#include "engine/UiDriver.h"
#include "forge/ItemManager.h"
#include "tests/support/TestWorld.h"

namespace battle::test {

inline std::string Fixture(const std::string& name) { return test_support::ReadFixture("adventure/" + name); }

class BattleWorld : public ::testing::Test {
 protected:
  static constexpr int kFramesPerSecond = 60;

  void SetUp() override { ResetWorld(); }

  void TearDown() override { world.reset(); }

  // A new world: an empty engine, a new store and the fixture tables, with the random source seeded.
  void ResetWorld(uint64_t seed = 7) {
    world.emplace(seed, engine::Clock::Ticks({2026, 3, 10, 15, 30, 0, 0}));
    engine::Resources::SetRoots(
        {std::string(FORGE_FIXTURES) + "/adventure", std::string(FORGE_FIXTURES) + "/../../assets"});
    LoadTables();
  }

  static void LoadTables() {
    auto& tables = DataTableManager::Instance();
    tables.LoadIntoTable(EnumDataTables::NpcData, Fixture("tables/npc.json"));
    tables.LoadIntoTable(EnumDataTables::StageData, Fixture("tables/stage.json"));
    tables.LoadIntoTable(EnumDataTables::ItemData, Fixture("tables/item.json"));
    tables.LoadIntoTable(EnumDataTables::EffectData, Fixture("tables/effects.json"));
    tables.LoadIntoTable(EnumDataTables::StringData, Fixture("tables/string.json"));
  }

  // Stores a save whose battle is given, as the next start-up will read it.
  static void StoreBattle(const BattleSave& battle) {
    PlayerSaveData save;
    save.battleSave = battle;
    SaveLoadData::SaveDataJ(save);
  }

  // Starts the controller (which loads the save on its first frame), the bag and the adventure, and enters it.
  void StartGame() {
    engine::Node* gameNode = engine::Node::Create("GameMain", &engine::Scene::Root());
    game = gameNode->AddComponent<GameMain>();
    driver.Step(1);
    bag = engine::Node::Create("Bag", &engine::Scene::Root())->AddComponent<ItemManager>();
    ItemManager::Inst = bag;
    engine::Node* uiRoot = engine::Node::Create("UI Root", &engine::Scene::Root());
    uiRoot->SetLocalScale({engine::UiCamera::kUiRootScale, engine::UiCamera::kUiRootScale, 1});
    UI_Adventure::Register();
    game->_UI_Adventure = engine::Templates::Load("UIPrefab/UI_Adventure", uiRoot);
    game->_UI_Main = engine::Node::Create("UI_Main", uiRoot);
    ASSERT_NE(game->_UI_Adventure, nullptr);
    adventure = UI_Adventure::Inst;
    ASSERT_NE(adventure, nullptr);
    adventure->Enter();
  }

  BattleSave& Battle() { return game->saveData.battleSave; }
  PlayerSaveData& Save() { return game->saveData; }
  BossAppearManager& Boss() { return *adventure->bossManager; }

  // The ids of the monsters on the field that are alive, in field order.
  std::vector<uint16_t> LivingIds() const {
    std::vector<uint16_t> ids;
    for (const MonsterInst* m : adventure->_monsterList)
      if (m->IsAlive) ids.push_back(m->ID);
    return ids;
  }

  // Kills every monster on the field with one prepared hit each, then lets them fade and leave.
  void KillField() {
    auto field = adventure->_monsterList;
    for (MonsterInst* m : field) m->HitValue(DmgUnit(std::numeric_limits<int64_t>::max(), false));
    driver.Step(kFramesPerSecond);
  }

  void StepSeconds(float seconds) { driver.Step(static_cast<int>(seconds * kFramesPerSecond)); }

  // A screen point away from every widget, where a tap is an attack.
  static engine::Vec2 OpenField() { return {960, 980}; }

  std::optional<test_support::GameWorld> world;
  engine::UiDriver driver;
  GameMain* game = nullptr;
  ItemManager* bag = nullptr;
  UI_Adventure* adventure = nullptr;
};

}  // namespace battle::test
