// The saved record of one market stall: its title, lifetime, goods group and lines, slot, sign and fill time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Record.h"
#include "progression/MarketItem.h"

struct MarketSave {
  uint16_t TitleId = 0;
  // Lifetime in minutes.
  uint16_t TotlyTime = 0;
  // 0 marks an expired or never filled stall.
  uint8_t Group = 0;
  uint8_t ItemCount = 0;
  std::vector<MarketItem> marketItems;
  // Place on the street; also the stall's key in the run-time store.
  uint8_t slotIndex = 0;
  bool IsNew = true;
  uint8_t RanKanba = 0;
  // Local ticks of the moment the stall was filled.
  int64_t TimeTicks = 0;

  // Minutes left as last computed for the time text; not saved.
  float CurrentTime = 0.0f;

  // An empty record, as the save reader makes it.
  MarketSave() = default;
  // A new slot that counts as expired at once, so the market screen fills it when it shows it.
  explicit MarketSave(uint8_t sIndex);

  ENGINE_RECORD(TitleId, TotlyTime, Group, ItemCount, marketItems, slotIndex, IsNew, RanKanba, TimeTicks)
};
