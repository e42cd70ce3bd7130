// One map row: a row of the map table, kept but read by no screen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

struct MapData {
  static constexpr const char* kTypeName = "MapData";

  uint16_t ID = 0;
  uint8_t Group = 0;
  uint16_t ConditionLv = 0;
  uint16_t NameID = 0;
  uint16_t Discripts = 0;

  ENGINE_RECORD(ID, Group, ConditionLv, NameID, Discripts)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
  // The name's text.
  std::string GetName() const;
  // The description's text.
  std::string GetDiscript() const;
};
