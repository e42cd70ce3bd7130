// The saved record of one research job: its slot, result item, local start time and duration.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct DevelopSave {
  uint8_t Index = 0;
  uint16_t ResultItemID = 0;
  int32_t Year = 0;
  int32_t Month = 0;
  int32_t Day = 0;
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  // Duration in seconds; 0 means finished.
  int32_t TotlyTime = 0;

  ENGINE_RECORD(Index, ResultItemID, Year, Month, Day, Hour, Minute, Second, TotlyTime)
};
