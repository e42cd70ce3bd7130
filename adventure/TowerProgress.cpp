// The tower level-up: the cap at 600 and the best-level record.
#include "adventure/TowerProgress.h"

#include <algorithm>

#include "adventure/BattleFormula.h"

// Raises the saved tower level within its cap and carries the result into the best-level record.
bool TowerProgress::SetLevel(BattleSave& bs, PlayerSaveData& save, int32_t step) {
  if (bs.StageLevel >= BattleFormula::kMaxTowerLevel) return false;
  // Summed in 64 bits so a huge step cannot overflow; a negative step counts as 0.
  int64_t raised = static_cast<int64_t>(bs.StageLevel) + std::max(step, 0);
  bs.StageLevel = static_cast<int32_t>(std::min<int64_t>(raised, BattleFormula::kMaxTowerLevel));
  save.Record_StageLevel = std::max(save.Record_StageLevel, bs.StageLevel);
  return true;
}
