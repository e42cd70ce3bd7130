// The npc row's drops, name and skill.
#include "core/NpcData.h"

#include <algorithm>

#include "core/DataTableManager.h"

// Turns the row's raw ids into usable data: the six item and rate pairs become one sorted list,
// and the name and skill ids are resolved through DataTableManager on each call.
std::vector<DropItemStruct> NpcData::GetDropItemList() const {
  std::vector<DropItemStruct> drops;
  const std::pair<uint16_t, uint16_t> slots[] = {{DropItem1, Rate1}, {DropItem2, Rate2}, {DropItem3, Rate3},
                                                 {DropItem4, Rate4}, {DropItem5, Rate5}, {DropItem6, Rate6}};
  for (const auto& [item, rate] : slots) {
    // Item id 0 marks an unused slot, whatever its rate says.
    if (item != 0) drops.emplace_back(item, rate);
  }
  // Rates 5, 20, 5 in slots 1 to 3 come out as slots 2, 1, 3.
  std::stable_sort(drops.begin(), drops.end(),
                   [](const DropItemStruct& a, const DropItemStruct& b) { return a.Rate > b.Rate; });
  return drops;
}

std::string NpcData::GetName() const { return DataTableManager::GetTableString(NameID); }

const EffectData& NpcData::GetSkill1() const { return DataTableManager::GetEffDataData(Slill1); }

std::string NpcData::GetHabitatStr() { return "尚未發現棲息地"; }
