// The run-time save store: loading the collections from the save, writing them back, get-or-create, daily reset, score.
#include "core/GameMain.h"

#include <algorithm>
#include <limits>

#include "core/DataTableManager.h"
#include "core/SaveLoadData.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

GameMain* GameMain::Inst = nullptr;

namespace {

// Effect group of the ad shop, whose watch counts the daily reset clears.
constexpr uint8_t kAdShopGroup = 99;
// The character whose effect lifts the job-level cap.
constexpr uint8_t kHighJobCharacter = 7;

// Refills a keyed collection from a save array; a repeated key keeps its first record and is logged.
template <class Key, class Value, class KeyOf>
void Refill(OrderedMap<Key, Value>& collection, const std::vector<Value>& records, const char* name, KeyOf keyOf) {
  collection.Clear();
  for (const Value& record : records) {
    const auto key = keyOf(record);
    if (!collection.TryAdd(key, record).second) {
      engine::Log::Warning(std::string("save repaired: repeated key in ") + name + ", later record dropped");
    }
  }
}

template <class Key, class Value>
std::vector<Value> Records(const OrderedMap<Key, Value>& collection) {
  std::vector<Value> records;
  records.reserve(collection.Size());
  for (const auto& entry : collection) records.push_back(entry.value);
  return records;
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
  int32_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// (1 / denominator) x numerator in floats; an empty set counts nothing rather than dividing by zero.
float Ratio(size_t numerator, size_t denominator) {
  if (denominator == 0) return 0.0f;
  return (1.0f / static_cast<float>(denominator)) * static_cast<float>(numerator);
}

float Capped(float term) { return std::min(1.0f, term); }

}  // namespace

GameMain::GameMain() : playerUnit(saveData.playerAB) { Inst = this; }

GameMain::~GameMain() {
  if (Inst == this) Inst = nullptr;
}

BattleSave& GameMain::battleSave() {
  static BattleSave detached;
  return Inst != nullptr ? Inst->saveData.battleSave : detached;
}

void GameMain::LoadData() {
  if (engine::Prefs::HasKey(SaveLoadData::SAVE_NAME_J)) {
    engine::Log::Info("Json Save Data 轉換");
    saveData = SaveLoadData::LoadDataJ();
  } else {
    saveData = SaveLoadData::LoadData();
  }
  playerUnit = PlayerUnit(saveData.playerAB);
  FillCollections();
}

void GameMain::FillCollections() {
  ItemPack.Clear();
  for (const ItemAbility& ability : saveData.ItemPackAbility) {
    if (!ItemPack.TryAdd(ability.Uid, ItemUnit(ability)).second) {
      engine::Log::Warning("save repaired: repeated item uid " + std::to_string(ability.Uid) + ", later stack dropped");
    }
  }
  Refill(PetPack, saveData.PetAB, "PetAB", [](const PetAbility& r) { return r.ID; });
  Refill(MarketSaveData, saveData.MarketSaves, "MarketSaves", [](const MarketSave& r) { return r.slotIndex; });
  Refill(EffectValues, saveData.EffValues, "EffValues", [](const EffectValueSave& r) { return r.EffID; });
  Refill(FormulaSaves, saveData.FormulaSaves, "FormulaSaves", [](const FormulaStruct& r) { return r.ID; });
  Refill(Illus_Monster, saveData.Illus_Monsters, "Illus_Monsters", [](const FormulaStruct& r) { return r.ID; });
  Refill(Illus_Food, saveData.Illus_Foods, "Illus_Foods", [](const FormulaStruct& r) { return r.ID; });
  Refill(Illus_Equip, saveData.Illus_Equip, "Illus_Equip", [](const FormulaStruct& r) { return r.ID; });
  Refill(DevelopSaves, saveData.DevelopSaves, "DevelopSaves", [](const DevelopSave& r) { return r.Index; });
  Refill(FileDatas, saveData.Datas, "Datas", [](const UpdateFileInfo& r) { return r.FileName; });
  Refill(AssetDatas, saveData.AssetDatas, "AssetDatas", [](const UpdateFileInfo& r) { return r.FileName; });
  CharacterList.clear();
  for (uint8_t id : saveData.characterList) {
    if (std::find(CharacterList.begin(), CharacterList.end(), id) == CharacterList.end()) CharacterList.push_back(id);
  }
  Refill(MissionFlag, saveData.MissionFlag, "MissionFlag", [](const MissionSave& r) { return r.ID; });
}

std::string GameMain::Save() {
  WriteCollections();
  return SaveLoadData::SaveDataJ(saveData);
}

void GameMain::WriteCollections() {
  saveData.ItemPackAbility.clear();
  saveData.ItemPackAbility.reserve(ItemPack.Size());
  for (const auto& entry : ItemPack) saveData.ItemPackAbility.push_back(entry.value.Ability);
  saveData.PetAB = Records(PetPack);
  saveData.MarketSaves = Records(MarketSaveData);
  saveData.EffValues = Records(EffectValues);
  saveData.FormulaSaves = Records(FormulaSaves);
  saveData.Illus_Monsters = Records(Illus_Monster);
  saveData.Illus_Foods = Records(Illus_Food);
  saveData.Illus_Equip = Records(Illus_Equip);
  saveData.DevelopSaves = Records(DevelopSaves);
  saveData.Datas = Records(FileDatas);
  saveData.AssetDatas = Records(AssetDatas);
  saveData.characterList = CharacterList;
  saveData.MissionFlag = Records(MissionFlag);
}

EffectValueSave& GameMain::GetEffValue(uint16_t ID) {
  if (EffectValueSave* value = EffectValues.Find(ID)) return *value;
  engine::Log::Info("加入效果存檔 ID: " + std::to_string(ID));
  int32_t start = DataTableManager::GetEffDataData(ID).ParmB;
  return *EffectValues.TryAdd(ID, EffectValueSave(ID, start)).first;
}

MissionSave& GameMain::GetMissionSave(uint16_t ID) {
  if (MissionSave* state = MissionFlag.Find(ID)) return *state;
  engine::Log::Info("加入任務存檔 ID: " + std::to_string(ID));
  return *MissionFlag.TryAdd(ID, MissionSave(ID)).first;
}

void GameMain::CheckFormulaRecord(uint16_t id, int32_t counter) {
  auto [record, added] = FormulaSaves.TryAdd(id, FormulaStruct(id, true));
  if (!added) record->Amount = SaturatingAdd(record->Amount, counter);
}

void GameMain::UpdateDataInfo(const UpdateFileInfo& info) { FileDatas.Set(info.FileName, info); }

void GameMain::UpdateAssetDataInfo(const UpdateFileInfo& info) { AssetDatas.Set(info.FileName, info); }

int32_t GameMain::MaxJob() const {
  bool owned = std::find(CharacterList.begin(), CharacterList.end(), kHighJobCharacter) != CharacterList.end();
  return owned ? 140 : 110;
}

void GameMain::ChechDayTick() {
  int64_t today = engine::Clock::TodayTicks();
  int64_t elapsed = 0;
  // A day stamp from a save can be any value; only one far in the past overflows, and that is a new day.
  bool overflow = __builtin_sub_overflow(today, saveData.DayCheckTicks, &elapsed);
  if (!overflow && elapsed < engine::Clock::kTicksPerDay) return;
  engine::Log::Info("---重置時間---");
  saveData.DayCheckTicks = today;
  for (const auto& row : DataTableManager::GetEffectGroup(kAdShopGroup)) {
    if (EffectValueSave* value = EffectValues.Find(row.ID)) value->Value = 0;
  }
  saveData.TakeitCount = 0;
  saveData.Brimo_days = 0;
  saveData.Tarsk_days = 0;
}

float GameMain::PlatSuccedRate() {
  // Read one by one: missing values are created in this order, and that order is saved.
  float bag = static_cast<float>(GetEffValue(10006).Value);
  float slots = static_cast<float>(GetEffValue(10007).Value);
  float batch = static_cast<float>(GetEffValue(10008).Value);
  float offline = static_cast<float>(GetEffValue(10010).Value);
  return (bag * 0.010416667f + slots * 0.2f + batch * 0.05f + offline * 0.041666668f) * 0.25f;
}

float GameMain::GetSuccedRate() {
  size_t bookSize = 0;
  for (const auto& npc : DataTableManager::GetAllNpc()) {
    if (npc.UseByIllustration) ++bookSize;
  }
  size_t weapons = 0;
  for (const auto& item : DataTableManager::GetItemByType(1)) {
    if (item.State == 0 || FormulaSaves.Contains(item.ID)) ++weapons;
  }
  size_t consumables = DataTableManager::GetItemByType(9).size();
  size_t gear = 0;
  for (const auto& item : DataTableManager::GetItemByType(2, 3)) {
    if (item.State == 0 || Illus_Equip.Contains(item.ID)) ++gear;
  }
  const PlayerAbility& hero = saveData.playerAB;
  // The donation level's term reads the value plus one, summed wide so that no stored value overflows.
  int64_t donation = static_cast<int64_t>(GetEffValue(10009).Value) + 1;

  float sum = Capped(static_cast<float>(saveData.Money) * 1e-8f);
  sum += Capped(Ratio(Illus_Monster.Size(), bookSize));
  sum += Ratio(FormulaSaves.Size(), weapons);
  sum += Capped(Ratio(FormulaSaves.Size(), consumables));
  sum += Capped(static_cast<float>(hero.Lv) * 0.005f);
  sum += Capped(static_cast<float>(hero.Job) * 0.009090909f);
  sum += Capped(static_cast<float>(CharacterList.size()) * 0.16666667f);
  sum += Capped(static_cast<float>(donation) * 0.01f);
  sum += PlatSuccedRate();
  sum += Capped(Ratio(PetPack.Size(), bookSize));
  sum += Capped(static_cast<float>(saveData.RebornTimes) * 0.05f);
  sum += Capped(static_cast<float>(saveData.Record_StageLevel) * 0.0025f);
  sum += Capped(Ratio(Illus_Equip.Size(), gear));
  return sum / 13.0f;
}

std::string GameMain::GetSuccedRateStr(float p) {
  if (p >= 0.95f) return "SS";
  if (p >= 0.9f) return "S";
  if (p >= 0.7f) return "A";
  if (p >= 0.5f) return "B";
  if (p >= 0.2f) return "C";
  if (p >= 0.05f) return "D";
  return "E";
}
