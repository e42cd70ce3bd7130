// One line of goods of a market stall group: a row of the market table.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

struct MarketData {
  static constexpr const char* kTypeName = "MarketData";

  uint16_t ID = 0;
  uint32_t NeedReputation = 0;
  uint16_t RanTitles = 0;
  uint8_t RanCount = 0;
  uint8_t Group = 0;
  uint16_t Item = 0;
  uint8_t Amount = 0;
  uint8_t DefaultEnhance = 0;
  uint16_t Rate = 0;
  int64_t Price = 0;
  uint16_t Minutues = 0;

  ENGINE_RECORD(ID, NeedReputation, RanTitles, RanCount, Group, Item, Amount, DefaultEnhance, Rate, Price, Minutues)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
};
