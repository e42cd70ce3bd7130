// The bag pages; each value is the Page field of the item rows shown on it, All standing for every page.
#pragma once

#include <cstdint>

enum class ItemPage : uint8_t {
  All = 0,
  Weapon = 1,
  Head = 3,
  Equip = 4,
  Resources = 5,
  ForgingBook = 7,
  Card = 8,
  Consumables = 9,
  Other = 10,
};
