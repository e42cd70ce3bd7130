// The infinity tower's level rule: a cleared wave raises the level by a step, never past 600.
#pragma once

#include <cstdint>

#include "adventure/BattleSave.h"
#include "core/PlayerSaveData.h"

class TowerProgress {
 public:
  // Raises the tower level by step unless it is already at the cap (the step stops at 600) and keeps the
  // best level in Record_StageLevel; returns whether the level rule ran (false at the cap).
  static bool SetLevel(BattleSave& bs, PlayerSaveData& save, int32_t step);
};
