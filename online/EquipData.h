// The summary of the three worn items sent with the ranking record: ids, enhance levels and quality rolls.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct EquipData {
  uint16_t WeaponID = 0;
  uint8_t WeaponEnhance = 0;
  uint16_t WeaponBonus = 0;
  uint16_t HeadID = 0;
  uint8_t HeadEnhance = 0;
  uint16_t HeadBonus = 0;
  uint16_t AccessoryID = 0;
  uint8_t AccessoryEnhance = 0;
  uint16_t AccessoryBonus = 0;

  ENGINE_RECORD(WeaponID, WeaponEnhance, WeaponBonus, HeadID, HeadEnhance, HeadBonus, AccessoryID,
                AccessoryEnhance, AccessoryBonus)
};
