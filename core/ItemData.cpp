// The item row's texts and recipe.
#include "core/ItemData.h"

#include "core/DataTableManager.h"
#include "forge/ItemUnit.h"

// Resolves the row's ids through the table manager on every call, so the row holds no text; the
// colour prefix stays open until "[-]" ends it.
std::string ItemData::GetName() const {
  return ItemUnit::LevelColor(Lv) + DataTableManager::GetTableString(NameID) + "[-]";
}

std::string ItemData::GetNameNoColor() const { return DataTableManager::GetTableString(NameID); }

std::string ItemData::GetDiscript() const { return DataTableManager::GetTableString(Descripts); }

const ForgingData& ItemData::GetForgingData() const { return DataTableManager::GetForgingData(ForgingID); }
