// One monster, which is also the pet of the same id: a row of the npc table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DropItemStruct.h"
#include "engine/Record.h"

struct EffectData;

struct NpcData {
  static constexpr const char* kTypeName = "NpcData";

  uint16_t ID = 0;
  bool UseByIllustration = false;
  uint16_t No = 0;
  uint16_t AtlasGroup = 0;
  std::string UseAtlas;
  uint16_t Lv = 0;
  uint32_t Hp = 0;
  uint32_t Def = 0;
  uint16_t Race = 0;
  uint16_t BaseAtk = 0;
  uint16_t BaseSpd = 0;
  uint16_t ExpRate = 0;
  uint8_t Pos = 0;
  uint16_t Food = 0;
  uint8_t FoodAmount = 0;
  uint16_t Size = 0;
  uint8_t LevelWeight = 0;
  uint16_t AppearRate = 0;
  uint16_t DropItem1 = 0;
  uint16_t Rate1 = 0;
  uint16_t DropItem2 = 0;
  uint16_t Rate2 = 0;
  uint16_t DropItem3 = 0;
  uint16_t Rate3 = 0;
  uint16_t DropItem4 = 0;
  uint16_t Rate4 = 0;
  uint16_t DropItem5 = 0;
  uint16_t Rate5 = 0;
  uint16_t DropItem6 = 0;
  uint16_t Rate6 = 0;
  uint16_t Slill1 = 0;
  uint32_t Value1 = 0;
  uint16_t Slill2 = 0;
  uint32_t Value3 = 0;
  uint32_t GetExp = 0;
  uint16_t NameID = 0;
  uint16_t Discripts = 0;

  ENGINE_RECORD(ID, UseByIllustration, No, AtlasGroup, UseAtlas, Lv, Hp, Def, Race, BaseAtk, BaseSpd, ExpRate, Pos,
                Food, FoodAmount, Size, LevelWeight, AppearRate, DropItem1, Rate1, DropItem2, Rate2, DropItem3,
                Rate3, DropItem4, Rate4, DropItem5, Rate5, DropItem6, Rate6, Slill1, Value1, Slill2, Value3, GetExp,
                NameID, Discripts)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
  // The non-empty drops as (item id, rate), highest rate first; equal rates keep slot order.
  std::vector<DropItemStruct> GetDropItemList() const;
  // Whether the monster is an MVP (class 2).
  bool IsMvp() const { return LevelWeight == 2; }
  // Whether the monster is a boss (class 1).
  bool IsBoss() const { return LevelWeight == 1; }
  // The name's text.
  std::string GetName() const;
  // The effect row of the pet's active skill (a default row when none).
  const EffectData& GetSkill1() const;
  // The fixed habitat text shown for every monster.
  static std::string GetHabitatStr();
};
