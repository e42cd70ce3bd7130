// A monster's npc row with its rate in a stage.
#include "core/MonsterRateStruct.h"

#include "core/DataTableManager.h"

MonsterRateStruct::MonsterRateStruct(uint16_t id, uint16_t rate) : NData(DataTableManager::GetNpcData(id)), Rate(rate) {}
