// The save record's small operations: money with saturation, item uids, the two display texts and the repair.
#include "core/PlayerSaveData.h"

#include <algorithm>
#include <limits>

#include "core/DataTableManager.h"
#include "engine/Log.h"
#include "engine/NumberText.h"

namespace {

template <class T>
void FitLength(std::vector<T>& values, size_t length, const char* name) {
  if (values.size() == length) return;
  engine::Log::Warning(std::string("save repaired: ") + name + " had " + std::to_string(values.size()) +
                       " entries, set to " + std::to_string(length));
  values.resize(length, T{});
}

}  // namespace

void PlayerSaveData::AddMoney(int64_t value) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(Money, value, &sum)) {
    Money = sum;
    return;
  }
  // Only a sum past either end overflows; the add is never done in part.
  Money = value > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  engine::Log::Warning("over flow");
}

uint64_t PlayerSaveData::GetNewUid() {
  ++UDIDCounter;
  return UDIDCounter;
}

std::string PlayerSaveData::GetMoneyStr() const { return engine::GroupThousands(Money); }

std::string PlayerSaveData::GetHeadStr() const {
  if (Head_Mon != 0) return DataTableManager::GetNpcData(Head_Mon).UseAtlas;
  // The hero wraps this very record, so its character is the saved one.
  return "ch_" + std::to_string(playerAB.CharacterID);
}

void PlayerSaveData::Repair() {
  FitLength(Daily_Rewards_flag, kDailyFlagCount, "Daily_Rewards_flag");
  FitLength(RecentForItem, kRecentForItemCount, "RecentForItem");
  FitLength(QuickItems, kQuickItemCount, "QuickItems");
  if (LanguageSet < 0 || LanguageSet >= kLanguageCount) {
    engine::Log::Warning("save repaired: LanguageSet " + std::to_string(LanguageSet) + " set to " +
                         std::to_string(kFallbackLanguage));
    LanguageSet = kFallbackLanguage;
  }
  // The battle reads one monster from each of its four arrays by the same index.
  size_t monsters = std::min({battleSave.monsID.size(), battleSave.monsHp.size(), battleSave.posX.size(),
                              battleSave.posY.size()});
  FitLength(battleSave.monsID, monsters, "battleSave.monsID");
  FitLength(battleSave.monsHp, monsters, "battleSave.monsHp");
  FitLength(battleSave.posX, monsters, "battleSave.posX");
  FitLength(battleSave.posY, monsters, "battleSave.posY");
}
