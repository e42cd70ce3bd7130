// A pair of an item or npc id and its rate, built at run time from stage and monster rows.
#pragma once

#include <cstdint>

struct DropItemStruct {
  uint16_t ID = 0;
  uint16_t Rate = 0;

  DropItemStruct() = default;
  DropItemStruct(uint16_t id, uint16_t rate) : ID(id), Rate(rate) {}
};
