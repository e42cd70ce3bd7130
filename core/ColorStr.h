// Colour markup constants of the widget toolkit and the item outline colours by item level.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Vector.h"

class ColorStr {
 public:
  static constexpr const char* RED = "[FF0000]";
  static constexpr const char* YELLOW = "[FFFF00]";
  static constexpr const char* GREEN = "[00FF00]";
  static constexpr const char* GRAY = "[A7A7A7]";
  static constexpr const char* WHITE = "[FFFFFF]";
  static constexpr const char* ITEM_LV1 = "[FFFFFF]";
  static constexpr const char* ITEM_LV2 = "[679AFF]";
  static constexpr const char* ITEM_LV3 = "[BD40FF]";
  static constexpr const char* ITEM_LV4 = "[FFA115]";

  // Outline colours of item levels 0 to 4.
  static constexpr std::array<engine::Color, 5> ItemOutlineColor = {{
      {1.0f, 1.0f, 1.0f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {144.0f / 255.0f, 200.0f / 255.0f, 1.0f, 1.0f},
      {1.0f, 146.0f / 255.0f, 230.0f / 255.0f, 1.0f},
      {1.0f, 165.0f / 255.0f, 82.0f / 255.0f, 1.0f},
  }};

  // The outline colour of an item level; a level above 4 (bad table data) gets the level-0 colour.
  static engine::Color GetItemOutlineColor(uint8_t lv) {
    return lv < ItemOutlineColor.size() ? ItemOutlineColor[lv] : ItemOutlineColor[0];
  }
};
