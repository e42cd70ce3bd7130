// The saved record of one owned pet: its npc id, duplicates received, level and experience.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct PetAbility {
  uint16_t ID = 0;
  int32_t Enhance = 0;
  // Pets start at level 1; a stored pet without a level reads as a new one.
  int32_t Lv = 1;
  int32_t Exp = 0;

  ENGINE_RECORD(ID, Enhance, Lv, Exp)
};
