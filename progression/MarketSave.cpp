// The market stall record's construction for a new slot.
#include "progression/MarketSave.h"

#include "engine/Clock.h"

MarketSave::MarketSave(uint8_t sIndex) : slotIndex(sIndex), TimeTicks(engine::Clock::NowTicks()) {}
