// The general-purpose row of effects, rewards, shop goods and draw pools.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Record.h"

struct EffectData {
  static constexpr const char* kTypeName = "EffectData";

  uint16_t ID = 0;
  uint8_t Kind = 0;
  uint16_t ParmA = 0;
  uint16_t ParmB = 0;
  uint32_t ParmC = 0;
  int64_t ParmD = 0;
  uint32_t ParmE = 0;
  uint32_t ParmF = 0;
  uint32_t ParmG = 0;
  uint32_t ParmH = 0;
  uint16_t Discript = 0;

  ENGINE_RECORD(ID, Kind, ParmA, ParmB, ParmC, ParmD, ParmE, ParmF, ParmG, ParmH, Discript)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
  // The weight of a random-forging result row for the forge's filled slots counted by material type 0, 1 and 2,
  // kept to its low 16 bits.
  uint16_t GetForgingRate(const std::array<int, 3>& matTypes) const;
};
