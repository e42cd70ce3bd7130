// The saved coin-shop stock: its lifetime, its goods lines and when it was drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Record.h"
#include "progression/MarketItem.h"

struct CoinShopSave {
  // Lifetime in minutes; a new record is expired at once and draws a stock on first opening.
  uint16_t TotlyTime = 0;
  uint8_t ItemCount = 0;
  std::vector<MarketItem> marketItems;
  int64_t Timetick = 0;

  ENGINE_RECORD(TotlyTime, ItemCount, marketItems, Timetick)
};
