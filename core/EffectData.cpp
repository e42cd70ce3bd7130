// The effect row's random-forging weight.
#include "core/EffectData.h"

uint16_t EffectData::GetForgingRate(const std::array<int, 3>& matTypes) const {
  // Only the low 16 bits of the weight count; unsigned arithmetic wraps and keeps them exact.
  uint64_t weight = static_cast<uint64_t>(ParmC) + static_cast<uint64_t>(matTypes[0]) * static_cast<uint64_t>(ParmD) +
                    static_cast<uint64_t>(matTypes[1]) * ParmE + static_cast<uint64_t>(matTypes[2]) * ParmF;
  return static_cast<uint16_t>(weight & 0xFFFF);
}
