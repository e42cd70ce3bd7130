// The saved adventure state: stage, tower level, the monsters on the field and the pending tower boss.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Record.h"

struct BattleSave {
  // 1 is the infinity tower; any other value is a special stage.
  uint16_t ID = 1;
  int32_t StageLevel = 1;
  // The four field arrays always have the same length, one entry per monster in field order.
  std::vector<uint16_t> monsID;
  std::vector<int64_t> monsHp;
  std::vector<float> posX;
  std::vector<float> posY;
  bool IsBossAppeared = false;
  uint16_t BossAppear = 0;
  uint16_t BossID = 0;

  ENGINE_RECORD(ID, StageLevel, monsID, monsHp, posX, posY, IsBossAppeared, BossAppear, BossID)
};
