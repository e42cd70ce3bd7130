// A saved number by effect id: a level, counter or flag that several subsystems share.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct EffectValueSave {
  uint16_t EffID = 0;
  int32_t Value = 0;

  // An empty record, as the save reader makes it.
  EffectValueSave() = default;
  // The value of an effect id.
  EffectValueSave(uint16_t effID, int32_t value) : EffID(effID), Value(value) {}

  ENGINE_RECORD(EffID, Value)
};
