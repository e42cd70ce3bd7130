// The saved state of one quest or tutorial event: open or completed, how often, and when last.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct MissionSave {
  uint16_t ID = 0;
  // 0 open, 2 completed.
  uint8_t State = 0;
  int32_t CompeleteTimes = 0;
  // Local ticks of the last completion; 0 before the first.
  int64_t TimeTick = 0;

  // An empty record, as the save reader makes it.
  MissionSave() = default;
  // An open record for a mission id.
  explicit MissionSave(uint16_t id) : ID(id) {}

  ENGINE_RECORD(ID, State, CompeleteTimes, TimeTick)
};
