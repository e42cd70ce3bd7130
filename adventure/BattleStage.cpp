// The saved battle's stage row, field arrays, repairs, special-stage picks and kill coins.
#include "adventure/BattleStage.h"

#include <algorithm>
#include <string>

#include "adventure/BattleFormula.h"
#include "adventure/MonsterInst.h"
#include "core/DataTableManager.h"
#include "core/WeightedPick.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// Reads and mends the saved battle and makes the random choices that depend on its stage. SData
// looks up the stage row and may rewrite bs.ID, which is why even the getters take the save by
// non-const reference. Repair uses FitLength to bring the four parallel arrays to one length, so
// an index valid in one is valid in all. GetMonster and GetBoss pass a stage list to PickFrom,
// which turns a weighted index into an NPC row.
template <class T>
void FitLength(std::vector<T>& values, size_t size, const char* name) {
  if (values.size() == size) return;
  engine::Log::Warning(std::string("battle save repaired: ") + name + " cut from " + std::to_string(values.size()) +
                       " to " + std::to_string(size));
  values.resize(size);
}

NpcData PickFrom(const std::vector<DropItemStruct>& list, const char* what, uint16_t stageID) {
  int index = BattleStage::RandIndex(list);
  // Must be tested before the cast below, where a negative index would turn into a huge one.
  if (index < 0) {
    engine::Log::Error(std::string("stage ") + std::to_string(stageID) + " lists no " + what);
    return NpcData{};
  }
  return DataTableManager::GetNpcData(list[static_cast<size_t>(index)].ID);
}

}  // namespace

const StageData& BattleStage::SData(BattleSave& bs) {
  const StageData& row = DataTableManager::GetStageData(bs.ID);
  if (row.ID != 0) return row;
  // Written into the save, so later IsInfinityTower calls agree with the row returned here.
  bs.ID = kTowerID;
  return DataTableManager::GetStageData(kTowerID);
}

int32_t BattleStage::MonsterLevel(BattleSave& bs) {
  return IsInfinityTower(bs) ? bs.StageLevel : static_cast<int32_t>(SData(bs).Lv);
}

void BattleStage::InitArray(BattleSave& bs, size_t size) {
  bs.monsID.assign(size, 0);
  bs.monsHp.assign(size, 0);
  bs.posX.assign(size, 0.0f);
  bs.posY.assign(size, 0.0f);
}

void BattleStage::SetMon(BattleSave& bs, size_t i, const MonsterInst& monster) {
  // An index past the arrays is ignored, so InitArray has to size them before monsters are stored.
  if (i >= bs.monsID.size()) return;
  engine::Vec3 pos = monster.GetNode()->WorldPosition();
  bs.monsID[i] = monster.ID;
  bs.monsHp[i] = monster.NowHp;
  bs.posX[i] = pos.x;
  bs.posY[i] = pos.y;
}

void BattleStage::Repair(BattleSave& bs) {
  // The shortest array decides: lengths 3, 3, 2 and 3 all become 2, dropping the entry that lacks
  // a value.
  size_t size = std::min({bs.monsID.size(), bs.monsHp.size(), bs.posX.size(), bs.posY.size()});
  FitLength(bs.monsID, size, "monsID");
  FitLength(bs.monsHp, size, "monsHp");
  FitLength(bs.posX, size, "posX");
  FitLength(bs.posY, size, "posY");
  int32_t level = std::clamp(bs.StageLevel, 1, BattleFormula::kMaxTowerLevel);
  if (level != bs.StageLevel) {
    engine::Log::Warning("battle save repaired: tower level " + std::to_string(bs.StageLevel) + " set to " +
                         std::to_string(level));
    bs.StageLevel = level;
  }
}

int BattleStage::GetMapID(BattleSave& bs) {
  if (IsInfinityTower(bs)) return engine::Random::Range(1, 7);
  return SData(bs).Background;
}

int BattleStage::RandIndex(const std::vector<DropItemStruct>& list) {
  return WeightedPick(list, [](const DropItemStruct& entry) { return entry.Rate; },
                      WeightedRoll{.reachesTotal = false, .limit = INT32_MAX, .whenNone = 0});
}

NpcData BattleStage::GetMonster(BattleSave& bs) { return PickFrom(SData(bs).GetMonsterList(), "monster", bs.ID); }

NpcData BattleStage::GetBoss(BattleSave& bs) { return PickFrom(SData(bs).GetBossList(), "MVP", bs.ID); }

int64_t BattleStage::GetStageCoin(BattleSave& bs) {
  int32_t level = MonsterLevel(bs);
  // At level 10 a roll of 30 pays (10 x 0.2 + 1) x 30 = 90 coins.
  return BattleFormula::StageCoin(level, engine::Random::Range(10, 50));
}
