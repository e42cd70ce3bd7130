// One forging recipe: a row of the forging table, with its recipe key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Record.h"

struct ItemData;

struct ForgingData {
  static constexpr const char* kTypeName = "ForgingData";

  uint16_t ID = 0;
  uint16_t source1 = 0;
  uint16_t source2 = 0;
  uint16_t source3 = 0;
  uint16_t source4 = 0;
  uint16_t source5 = 0;
  uint16_t source6 = 0;
  uint16_t source7 = 0;
  uint16_t source8 = 0;
  bool ActiveFlag = false;
  uint8_t Page = 0;
  uint16_t ResultItem = 0;
  uint32_t ForgingCost = 0;
  uint8_t SuccedRate = 0;
  uint8_t C_JobLv = 0;
  uint32_t C_Reputation = 0;
  uint8_t C_MainPlatformLv = 0;
  uint8_t C_MercenaryLv = 0;
  uint32_t C_MaxForging = 0;
  uint32_t C_MaxKill = 0;

  ENGINE_RECORD(ID, source1, source2, source3, source4, source5, source6, source7, source8, ActiveFlag, Page,
                ResultItem, ForgingCost, SuccedRate, C_JobLv, C_Reputation, C_MainPlatformLv, C_MercenaryLv,
                C_MaxForging, C_MaxKill)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
  // The recipe key: the non-zero material ids sorted ascending, joined as decimal text without separator.
  std::string GetHash() const;
  // The item row of the forged result.
  const ItemData& GetItemData() const;
  // The non-zero material ids in field order, repeats kept.
  std::vector<uint16_t> GetMaterialID() const;
  // The item rows of the material ids, in the same order (default rows for missing ids).
  std::vector<ItemData> GetMaterialItem() const;
};
