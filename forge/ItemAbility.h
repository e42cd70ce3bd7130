// The saved record of one bag stack: item id, uid, enhance level, worn and lock flags, units and quality roll.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct ItemAbility {
  uint16_t ID = 0;
  uint64_t Uid = 0;
  uint8_t EnhanceValue = 0;
  bool IsEquiped = false;
  bool IsLocked = false;
  uint16_t Amount = 0;
  // Quality roll in thousandths; 1000 is a factor of 1.0.
  uint16_t BonusRate = 1000;

  ENGINE_RECORD(ID, Uid, EnhanceValue, IsEquiped, IsLocked, Amount, BonusRate)
};
