// One prepared hit on a monster: its damage, whether it is critical and how its number floats.
#pragma once

#include <cstdint>
#include <string>

struct DmgUnit {
  int64_t damage = 0;
  bool isCri = false;
  // The floating number falls (pet hits, and critical hits when shown).
  bool UseGravity = false;

  DmgUnit() = default;
  DmgUnit(int64_t dmg, bool cri, bool gravity = false) : damage(dmg), isCri(cri), UseGravity(gravity) {}

  // Whether the hit does nothing: damage 0 or less.
  bool isMiss() const { return damage <= 0; }
  // The text of the floating number: the red "miss" for 0, else the decimal damage.
  std::string GetValueString() const;
};
