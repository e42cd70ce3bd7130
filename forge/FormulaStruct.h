// The saved record of every record book: a known recipe, a cooked dish, gear obtained or a monster killed.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct FormulaStruct {
  uint16_t ID = 0;
  int32_t Amount = 0;
  // A second count, used only by the monster book (kills credited offline).
  int64_t P2 = 0;
  bool IsNew = true;

  // An empty record, as the save reader makes it.
  FormulaStruct() = default;
  // A record made during play: one occurrence of the id.
  FormulaStruct(uint16_t id, bool isNew) : ID(id), Amount(1), IsNew(isNew) {}

  ENGINE_RECORD(ID, Amount, P2, IsNew)
};
