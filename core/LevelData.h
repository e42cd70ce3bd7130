// One step of a level curve: a row of the level table.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

struct LevelData {
  static constexpr const char* kTypeName = "LevelData";

  uint16_t ID = 0;
  uint8_t group = 0;
  uint16_t Lv = 0;
  uint32_t NextExp = 0;
  uint16_t BaseDmg = 0;
  uint16_t BaseHit = 0;
  uint16_t BaseCri = 0;
  uint16_t BaseSpd = 0;

  ENGINE_RECORD(ID, group, Lv, NextExp, BaseDmg, BaseHit, BaseCri, BaseSpd)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
};
