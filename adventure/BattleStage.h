// The computed members of the saved battle: the stage row, the field arrays, the stage picks and kill coins.
#pragma once

#include <cstdint>
#include <vector>

#include "adventure/BattleSave.h"
#include "core/DropItemStruct.h"
#include "core/NpcData.h"
#include "core/StageData.h"

class MonsterInst;

class BattleStage {
 public:
  // The stage id of the infinity tower.
  static constexpr uint16_t kTowerID = 1;

  // Whether the saved stage is the infinity tower.
  static bool IsInfinityTower(const BattleSave& bs) { return bs.ID == kTowerID; }
  // The stage row of the saved id; a missing row sends the battle back to the tower and answers its row.
  static const StageData& SData(BattleSave& bs);
  // The monster level of the current stage: the tower level, or the special stage's Lv.
  static int32_t MonsterLevel(BattleSave& bs);
  // Replaces the four field arrays with zero-filled arrays of that length.
  static void InitArray(BattleSave& bs, size_t size);
  // Stores entry i from a field monster: its id, hit points and world position.
  static void SetMon(BattleSave& bs, size_t i, const MonsterInst& monster);
  // Brings a saved battle read from outside into shape: the field arrays to one length and the tower level
  // into 1 to 600; logs each repair.
  static void Repair(BattleSave& bs);
  // The background number: a random 1 to 6 in the tower, the stage's own in a special stage.
  static int GetMapID(BattleSave& bs);
  // A weighted pick among (id, rate) pairs: the first index whose running rate reaches a roll of
  // 0 to total - 1; index 0 when none does, -1 for an empty list.
  static int RandIndex(const std::vector<DropItemStruct>& list);
  // A normal monster of the special stage; a default row (ID 0, logged) when the stage lists none.
  static NpcData GetMonster(BattleSave& bs);
  // An MVP of the special stage; a default row (ID 0, logged) when the stage lists none.
  static NpcData GetBoss(BattleSave& bs);
  // The coins of one kill at the current stage's level.
  static int64_t GetStageCoin(BattleSave& bs);
};
