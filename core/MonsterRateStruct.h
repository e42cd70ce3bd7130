// A monster's npc row with its rate in a stage, built at run time.
#pragma once

#include <cstdint>

#include "core/NpcData.h"

struct MonsterRateStruct {
  NpcData NData;
  uint16_t Rate = 0;

  // Looks the npc row up by id (a default row for a missing id) and keeps the rate.
  MonsterRateStruct(uint16_t id, uint16_t rate);
};
