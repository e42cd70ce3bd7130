// The saved record of one goods line of a market stall or of the coin shop: a row id and the units left.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct MarketItem {
  uint16_t mDataID = 0;
  // Units left; 0 means sold out.
  uint8_t Amount = 0;

  // An empty line, as the save reader makes it.
  MarketItem() = default;
  // A line of a row id with its units.
  MarketItem(uint16_t id, uint8_t amount) : mDataID(id), Amount(amount) {}

  ENGINE_RECORD(mDataID, Amount)
};
