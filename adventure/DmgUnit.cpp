// The floating-number text of a hit.
#include "adventure/DmgUnit.h"

std::string DmgUnit::GetValueString() const {
  if (damage == 0) return "[ff0000]miss[-]";
  return std::to_string(damage);
}
