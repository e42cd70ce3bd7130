// The map row's texts.
#include "core/MapData.h"

#include "core/DataTableManager.h"

// Both texts are looked up by id on each call, never cached here.
std::string MapData::GetName() const { return DataTableManager::GetTableString(NameID); }

std::string MapData::GetDiscript() const { return DataTableManager::GetTableString(Discripts); }
