// The recipe row's key and materials.
#include "core/ForgingData.h"

#include <algorithm>

#include "core/DataTableManager.h"

// Lists a recipe's materials from its eight source fields without the zeros, and builds from that
// list the recipe key and the item rows, looked up in DataTableManager.
std::vector<uint16_t> ForgingData::GetMaterialID() const {
  std::vector<uint16_t> ids;
  for (uint16_t id : {source1, source2, source3, source4, source5, source6, source7, source8}) {
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

// Sorting makes the key independent of slot order: sources 30, 0, 5, 30 give "53030".
std::string ForgingData::GetHash() const {
  std::vector<uint16_t> ids = GetMaterialID();
  std::sort(ids.begin(), ids.end());
  std::string hash;
  for (uint16_t id : ids) hash += std::to_string(id);
  return hash;
}

const ItemData& ForgingData::GetItemData() const { return DataTableManager::GetItemData(ResultItem); }

std::vector<ItemData> ForgingData::GetMaterialItem() const {
  std::vector<ItemData> items;
  for (uint16_t id : GetMaterialID()) items.push_back(DataTableManager::GetItemData(id));
  return items;
}
