// The stage row's monster and boss lists.
#include "core/StageData.h"

namespace {

// Builds the stage's monster and boss lists from numbered field pairs. An id of 0 marks an empty
// slot and is skipped, whatever its rate, so a list index is not a slot number: ids 5, 0, 9, 0
// give two entries. The ID and cache lists derive from these, so all keep the same order.
std::vector<DropItemStruct> NonZero(std::initializer_list<std::pair<uint16_t, uint16_t>> pairs) {
  std::vector<DropItemStruct> list;
  for (const auto& [id, rate] : pairs) {
    if (id != 0) list.emplace_back(id, rate);
  }
  return list;
}

std::vector<uint16_t> Ids(const std::vector<DropItemStruct>& list) {
  std::vector<uint16_t> ids;
  for (const DropItemStruct& entry : list) ids.push_back(entry.ID);
  return ids;
}

}  // namespace

std::vector<DropItemStruct> StageData::GetMonsterList() const {
  // Only the four numbered slots count here; MonsterSunset and MonsterNight with their rates stay
  // out of the list.
  return NonZero({{Monster1, Rate1}, {Monster2, Rate2}, {Monster3, Rate3}, {Monster4, Rate4}});
}

std::vector<DropItemStruct> StageData::GetBossList() const {
  return NonZero({{Mvp1, Mvp1_Rate}, {Mvp2, Mvp2_Rate}, {Mvp3, Mvp3_Rate}});
}

std::vector<uint16_t> StageData::GetMonsterListID() const { return Ids(GetMonsterList()); }

std::vector<uint16_t> StageData::GetBossListID() const { return Ids(GetBossList()); }

std::vector<MonsterRateStruct> StageData::GetMonsterCacheList() const {
  std::vector<MonsterRateStruct> list;
  for (const DropItemStruct& entry : GetMonsterList()) list.emplace_back(entry.ID, entry.Rate);
  return list;
}
