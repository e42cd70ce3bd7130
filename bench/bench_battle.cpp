// Cost of one frame of the battle: the adventure screen at tower level 300 with three monsters and auto-attack.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "adventure/UI_Adventure.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/SaveLoadData.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UiCamera.h"
#include "engine/UiDriver.h"
#include "engine/World.h"
#include "forge/ItemManager.h"

namespace {

const std::filesystem::path kRepo = std::filesystem::path(__FILE__).parent_path().parent_path();

std::string ReadFixture(const std::string& name) {
  std::ifstream in(kRepo / "tests/fixtures/adventure" / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The world of the battle: the fixture tables, a save at level 300 with a pending boss (so the level stays and
// waves of one to three monsters keep coming) and three monsters on the field, a hero whose over-speed buff
// attacks twenty times a second and whose attack buff kills a monster in a few hits, so deaths, drops, fades
// and new waves are part of the cost.
void BuildBattle(engine::UiDriver& driver) {
  engine::Resources::SetRoots({(kRepo / "tests/fixtures/adventure").string(), (kRepo / "assets").string()});
  auto& tables = DataTableManager::Instance();
  tables.LoadIntoTable(EnumDataTables::NpcData, ReadFixture("tables/npc.json"));
  tables.LoadIntoTable(EnumDataTables::StageData, ReadFixture("tables/stage.json"));
  tables.LoadIntoTable(EnumDataTables::ItemData, ReadFixture("tables/item.json"));
  tables.LoadIntoTable(EnumDataTables::EffectData, ReadFixture("tables/effects.json"));
  tables.LoadIntoTable(EnumDataTables::StringData, ReadFixture("tables/string.json"));

  PlayerSaveData save;
  save.playerAB.Lv = 99;
  save.battleSave = BattleSave{1, 300, {101, 102, 102}, {INT64_MAX, INT64_MAX, INT64_MAX},
                               {0.3f, 0.8f, 1.3f}, {-0.55f, -0.6f, -0.5f}, true, 0, 201};
  SaveLoadData::SaveDataJ(save);

  GameMain* game = engine::Node::Create("GameMain", &engine::Scene::Root())->AddComponent<GameMain>();
  driver.Step(1);
  ItemManager::Inst = engine::Node::Create("Bag", &engine::Scene::Root())->AddComponent<ItemManager>();
  engine::Node* uiRoot = engine::Node::Create("UI Root", &engine::Scene::Root());
  uiRoot->SetLocalScale({engine::UiCamera::kUiRootScale, engine::UiCamera::kUiRootScale, 1});
  UI_Adventure::Register();
  game->_UI_Adventure = engine::Templates::Load("UIPrefab/UI_Adventure", uiRoot);
  game->playerUnit.Buff_OverSpeed = true;
  game->playerUnit.Buff_Atk = 1'000'000.0f;
  UI_Adventure::Inst->Enter();
}

void BM_BattleFrame(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::World world(300, engine::Clock::Ticks({2026, 3, 10, 15, 30, 0, 0}));
  engine::UiDriver driver;
  BuildBattle(driver);
  for (auto _ : state) driver.Step(1);
  state.counters["monsters"] = static_cast<double>(UI_Adventure::Inst->_monsterList.size());
  state.counters["hits"] = static_cast<double>(GameMain::Inst->saveData.Record_TotalyClick);
  state.counters["kills"] = static_cast<double>(GameMain::Inst->saveData.Record_TotalyKill);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
