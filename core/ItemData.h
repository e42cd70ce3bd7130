// One item kind of the game: a row of the item table.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

struct ForgingData;

struct ItemData {
  static constexpr const char* kTypeName = "ItemData";

  uint16_t ID = 0;
  uint16_t No = 0;
  uint8_t State = 0;
  std::string Art2D;
  uint16_t NameID = 0;
  uint8_t Kind = 0;
  uint8_t WeaponType = 0;
  uint8_t Page = 0;
  uint16_t StackAmount = 0;
  uint8_t MatType = 0;
  uint8_t Lv = 0;
  uint16_t Dmg = 0;
  uint16_t Cri = 0;
  uint16_t Hit = 0;
  uint16_t Spd = 0;
  uint16_t Dur = 0;
  uint16_t LvCondition = 0;
  uint16_t Descripts = 0;
  uint32_t Price = 0;
  uint8_t Holes = 0;
  uint16_t ForgingID = 0;
  uint16_t Effect = 0;

  ENGINE_RECORD(ID, No, State, Art2D, NameID, Kind, WeaponType, Page, StackAmount, MatType, Lv, Dmg, Cri, Hit, Spd,
                Dur, LvCondition, Descripts, Price, Holes, ForgingID, Effect)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
  // The name's text wrapped in the colour of the item level and closed with "[-]".
  std::string GetName() const;
  // The name's text without colour.
  std::string GetNameNoColor() const;
  // The description's text.
  std::string GetDiscript() const;
  // The recipe row that makes this item (a default row when there is none).
  const ForgingData& GetForgingData() const;
};
