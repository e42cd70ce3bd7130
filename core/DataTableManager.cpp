// The data tables: loading, load-state bookkeeping and the lookups.
#include "core/DataTableManager.h"

#include <algorithm>

#include "core/EnumClassValue.h"
#include "core/GameMain.h"

// Holds the data tables, fills them from JSON text and answers lookups by key or by filter.
// LoadIntoTable puts in an empty table, lets LoadData parse and add the rows, then marks the kind
// in DataState, which the progress methods read. Lookups through GetData return a reference to a
// stored row or to a default one; the list getters go through Select and return copies. Each table
// is a static optional, without a value until its kind is first loaded. GetTableString also reads
// the language and player name from the save.
std::optional<DataTableManager::Table<ItemData>> DataTableManager::_itemDatas;
std::optional<DataTableManager::Table<StringTableData>> DataTableManager::_stringDatas;
std::optional<DataTableManager::Table<DialogueData>> DataTableManager::_dialogueData;
std::optional<DataTableManager::Table<ForgingData>> DataTableManager::_forgingData;
std::optional<DataTableManager::Table<NpcData>> DataTableManager::_npcData;
std::optional<DataTableManager::Table<StageData>> DataTableManager::_stageData;
std::optional<DataTableManager::Table<LevelData>> DataTableManager::_levelData;
std::optional<DataTableManager::Table<MarketData>> DataTableManager::_marketData;
std::optional<DataTableManager::Table<MissionData>> DataTableManager::_missionData;
std::optional<DataTableManager::Table<PlatformData>> DataTableManager::_platformData;
std::optional<DataTableManager::Table<MapData>> DataTableManager::_mapData;
std::optional<DataTableManager::Table<EffectData>> DataTableManager::_effectData;

DataTableManager& DataTableManager::Instance() {
  // Built on the first call and kept until the program ends.
  static DataTableManager instance;
  return instance;
}

template <class T>
const T& DataTableManager::GetData(const std::optional<Table<T>>& map, uint32_t key) {
  // One default row per row type, shared by all failed lookups, so the returned reference stays
  // valid. A reference to a found row, in contrast, lasts only until its table is loaded again or
  // cleared.
  static const T kDefault{};
  if (!map) return kDefault;
  const T* row = map->Find(key);
  return row ? *row : kDefault;
}

// Parses the text into a temporary list, then moves the rows into the table under their own keys.
// The result tells LoadIntoTable whether to mark the kind as loaded: false is given just for a
// text that is a single object.
template <class T>
bool DataTableManager::LoadData(std::optional<Table<T>>& map, std::string_view jsonString) {
  std::vector<T> target;
  if (jsonString.empty()) {
    engine::Log::Error(" json String is empty");
    // Takes away even the empty table that Fresh made, so lookups find no table and the check for
    // a missing map further down ends the load with true.
    map.reset();
  }
  bool gaveObject = false;
  DataUtility::DeserializeObject(jsonString, target, &gaveObject);
  if (gaveObject) {
    engine::Log::Error(std::string("table text of ") + T::kTypeName + " is a single object, not a list of rows");
    return false;
  }
  if (!map) return true;
  map->Reserve(target.size());
  for (T& row : target) {
    // Read before the row is moved from, because the message for a duplicate still needs the key.
    uint32_t key = row.GetDictionaryKey();
    // A refused duplicate is logged and the loop goes on, so one bad row does not cost the rest of
    // the table.
    if (!map->Add(std::move(row))) {
      engine::Log::Error(std::string("List<") + T::kTypeName + ">  重複的Key:" + std::to_string(key) +
                         "  content:" + T::kTypeName);
    }
  }
  return true;
}

// Walks the whole table and copies the rows the filter accepts, in table order. A table that was
// not loaded gives an empty list, the same as one without matches, and callers may change the
// result without touching the table.
template <class T, class Filter>
std::vector<T> DataTableManager::Select(const std::optional<Table<T>>& map, Filter filter) {
  std::vector<T> result;
  if (!map) return result;
  for (const T& row : *map) {
    if (filter(row)) result.push_back(row);
  }
  return result;
}

namespace {

// Replaces the table with a new, empty one at once, so the old rows are gone even if the text gives none.
template <class T>
std::optional<T>& Fresh(std::optional<T>& map) {
  map.emplace();
  return map;
}

}  // namespace

// Replaces one table with the rows of the text. The old rows are dropped before parsing, so a
// failed load does not bring them back, and references or pointers into the old table must not be
// used afterwards.
void DataTableManager::LoadIntoTable(EnumDataTables tableKind, std::string_view content) {
  bool isTable = true;
  switch (tableKind) {
    case EnumDataTables::ItemData: isTable = LoadData(Fresh(_itemDatas), content); break;
    case EnumDataTables::StringData:
      isTable = LoadData(Fresh(_stringDatas), content);
      // The newline pass must follow the load, since it edits the stored rows in place; doing it
      // once here spares each text lookup the work.
      ReplaceNewlineSymble();
      break;
    case EnumDataTables::DialogueData: isTable = LoadData(Fresh(_dialogueData), content); break;
    case EnumDataTables::ForgingData: isTable = LoadData(Fresh(_forgingData), content); break;
    case EnumDataTables::NpcData: isTable = LoadData(Fresh(_npcData), content); break;
    case EnumDataTables::StageData: isTable = LoadData(Fresh(_stageData), content); break;
    case EnumDataTables::LevelData: isTable = LoadData(Fresh(_levelData), content); break;
    case EnumDataTables::MarketData: isTable = LoadData(Fresh(_marketData), content); break;
    case EnumDataTables::MissionData: isTable = LoadData(Fresh(_missionData), content); break;
    case EnumDataTables::PlatformData: isTable = LoadData(Fresh(_platformData), content); break;
    case EnumDataTables::MapData: isTable = LoadData(Fresh(_mapData), content); break;
    case EnumDataTables::EffectData: isTable = LoadData(Fresh(_effectData), content); break;
    default:
      // A kind without a table here is only logged; returning skips the state change below, so it
      // is not marked as loaded.
      engine::Log::Info(" Table 類型(" + EnumClassValue::MemberName(tableKind) + ")尚未讀取");
      return;
  }
  // A single object instead of a list leaves the table empty and its state as it was.
  if (isTable) SetFileState(tableKind, ReadDataState::HaveLoad);
}

void DataTableManager::ReplaceNewlineSymble() {
  if (!_stringDatas) return;
  for (StringTableData& row : _stringDatas->MutableRows()) {
    for (std::string& text : row.Content) {
      size_t pos = 0;
      // Looks for the two characters backslash and n and puts one real line break in their place.
      // With them at positions 1 and 2 of a four-character text, three characters remain and the
      // search goes on from position 2.
      while ((pos = text.find("\\n", pos)) != std::string::npos) {
        text.replace(pos, 2, "\n");
        ++pos;
      }
    }
  }
}

void DataTableManager::SetFileState(EnumDataTables tableKind, ReadDataState state) {
  int index = static_cast<int>(tableKind);
  // The kind is used as an array index, so a value outside the enum is logged and dropped instead
  // of writing past DataState.
  if (index < 0 || index >= kEnumDataTablesCount) {
    engine::Log::Error("no table kind " + std::to_string(index) + " to set a load state for");
    return;
  }
  DataState[index] = state;
}

// Records the failure whatever its kind; AllLoaded then counts the table as finished, so one
// failed file does not hold up the wait for the others.
void DataTableManager::LoadTableError(EnumDataTables tableKind, TableErrorKind) {
  SetFileState(tableKind, ReadDataState::ReadError);
}

bool DataTableManager::AllLoaded() const {
  // Index 0 is left out here and in RestUnloadTable, so its state has no effect on either result.
  for (int i = 1; i < kEnumDataTablesCount; ++i) {
    if (DataState[i] != ReadDataState::ReadError && DataState[i] != ReadDataState::HaveLoad) return false;
  }
  return true;
}

int DataTableManager::RestUnloadTable() const {
  int count = 0;
  for (int i = 1; i < kEnumDataTablesCount; ++i) {
    // A table in ReadError is not counted as remaining, in line with AllLoaded.
    if (DataState[i] == ReadDataState::Unload || DataState[i] == ReadDataState::Loading) ++count;
  }
  return count;
}

float DataTableManager::GetLoadingProgress() const {
  // Only entries in the Loading state lower the result. Tables still in Unload do not, so the
  // value is 1 when no load is under way, and it does not by itself show that the tables are
  // filled.
  int loading = static_cast<int>(std::count(DataState.begin(), DataState.end(), ReadDataState::Loading));
  return 1.0f - static_cast<float>(loading) / static_cast<float>(kEnumDataTablesCount);
}

const ItemData& DataTableManager::GetItemData(uint32_t ID) { return GetData(_itemDatas, ID); }
const DialogueData& DataTableManager::GetDialogueData(uint32_t ID) { return GetData(_dialogueData, ID); }
const ForgingData& DataTableManager::GetForgingData(uint32_t ID) { return GetData(_forgingData, ID); }
const NpcData& DataTableManager::GetNpcData(uint32_t ID) { return GetData(_npcData, ID); }
const StageData& DataTableManager::GetStageData(uint32_t ID) { return GetData(_stageData, ID); }
const MarketData& DataTableManager::GetMarketData(uint32_t ID) { return GetData(_marketData, ID); }
const MissionData& DataTableManager::GetMissionData(uint32_t ID) { return GetData(_missionData, ID); }
const EffectData& DataTableManager::GetEffDataData(uint32_t ID) { return GetData(_effectData, ID); }

// Picks the text in the player's language and puts the player's name in place of each %n. Without
// a GameMain instance it uses language 0 and an empty name, so it can be called before the game
// object exists.
std::string DataTableManager::GetTableString(uint32_t ID) {
  const StringTableData& row = GetData(_stringDatas, ID);
  const PlayerSaveData* save = GameMain::Inst != nullptr ? &GameMain::Inst->saveData : nullptr;
  int32_t language = save != nullptr ? save->LanguageSet : 0;
  // A language index outside the row's texts gives the empty text, like a missing entry.
  if (language < 0 || static_cast<size_t>(language) >= row.Content.size()) return "";
  // A copy, so that filling in the name leaves the stored row with its %n for later calls.
  std::string text = row.Content[language];
  const std::string name = save != nullptr ? save->PlayerName : "";
  size_t pos = 0;
  while ((pos = text.find("%n", pos)) != std::string::npos) {
    text.replace(pos, 2, name);
    // Steps past the inserted name so that it is not searched: a name containing %n would
    // otherwise be replaced without end. For "Hi %n!" and the name "Bo", the match is at 3 and the
    // search resumes at 5.
    pos += name.size();
  }
  return text;
}

std::string DataTableManager::GetTableStringDebug(uint32_t ID) {
  const StringTableData& row = GetData(_stringDatas, ID);
  // Gives the first text as stored, whatever the language setting, and leaves %n in it.
  return row.Content.empty() ? "" : row.Content[0];
}

std::vector<ItemData> DataTableManager::GetItemByType(uint8_t kind) {
  return Select(_itemDatas, [&](const ItemData& row) { return row.Kind == kind; });
}

std::vector<ItemData> DataTableManager::GetItemByType(uint8_t k1, uint8_t k2) {
  return Select(_itemDatas, [&](const ItemData& row) { return row.Kind == k1 || row.Kind == k2; });
}

std::vector<ItemData> DataTableManager::GetItemByPage(uint8_t p) {
  return Select(_itemDatas, [&](const ItemData& row) { return row.Page == p; });
}

std::vector<ItemData> DataTableManager::GetForgingBookFilter(uint8_t lv) {
  // Both conditions must hold: the row's Kind is 7 and its Lv equals the argument exactly.
  return Select(_itemDatas, [&](const ItemData& row) { return row.Kind == 7 && row.Lv == lv; });
}

std::vector<DialogueData> DataTableManager::GetDialogueGroup(uint16_t groupID) {
  return Select(_dialogueData, [&](const DialogueData& row) { return row.Group == groupID; });
}

std::vector<NpcData> DataTableManager::GetAllNpc(uint8_t group) {
  return Select(_npcData, [&](const NpcData& row) {
    // The bound is strict: at StageLevel 5, rows of Lv 4 are taken and rows of Lv 5 are not. The
    // overload with lv applies the same rule to a level given by the caller and does not read the
    // save.
    return row.LevelWeight == group && static_cast<int32_t>(row.Lv) < GameMain::battleSave().StageLevel;
  });
}

std::vector<NpcData> DataTableManager::GetAllNpc(uint8_t group, int32_t lv) {
  return Select(_npcData, [&](const NpcData& row) { return row.LevelWeight == group && row.Lv < lv; });
}

std::vector<NpcData> DataTableManager::GetAllNpc() {
  return Select(_npcData, [](const NpcData&) { return true; });
}

std::vector<StageData> DataTableManager::GetAllStage() {
  std::vector<StageData> stages = Select(_stageData, [](const StageData&) { return true; });
  // Sorts the copies, so the table keeps its own order. The stable sort leaves stages of equal
  // Level in table order, which makes the result the same on each call.
  std::stable_sort(stages.begin(), stages.end(),
                   [](const StageData& a, const StageData& b) { return a.Level < b.Level; });
  return stages;
}

std::vector<MarketData> DataTableManager::GetMarketGroup(uint8_t groupID) {
  return Select(_marketData, [&](const MarketData& row) { return row.Group == groupID; });
}

std::vector<MissionData> DataTableManager::GetMission(uint8_t condition) {
  return Select(_missionData, [&](const MissionData& row) { return row.Condition == condition; });
}

std::vector<MapData> DataTableManager::GetMapData() {
  return Select(_mapData, [](const MapData&) { return true; });
}

std::vector<EffectData> DataTableManager::GetEffectGroup(uint8_t b) {
  return Select(_effectData, [&](const EffectData& row) { return row.Kind == b; });
}

std::vector<PlatformData> DataTableManager::GetHelpData() {
  return Select(_platformData, [](const PlatformData&) { return true; });
}

// Searches by group and level together, which the keyed GetData cannot do, so it scans the rows
// and returns the first match. Unlike the ID lookups it logs a miss and returns null, which
// callers must check. The pointer leads into the table and lasts until that is reloaded or
// cleared.
const LevelData* DataTableManager::GetLvData(uint8_t c, uint16_t lv) {
  if (_levelData) {
    for (const LevelData& row : *_levelData) {
      if (row.group == c && row.Lv == lv) return &row;
    }
  }
  engine::Log::Error("找不到資料 group:" + std::to_string(c) + "  lv: " + std::to_string(lv));
  return nullptr;
}

uint8_t DataTableManager::GetLastMarketGroupID() {
  // back() on an empty list is undefined, so a missing or empty table is answered with 0 first.
  if (!_marketData || _marketData->Size() == 0) return 0;
  // The group of the last row in table order, which is the highest group only if the rows are
  // ordered that way.
  return _marketData->Rows().back().Group;
}

const DataTableManager::Table<ForgingData>* DataTableManager::GetAllForging() {
  // Lends out the table itself, not a copy. Null means there is no table; a cleared table still
  // gives a pointer, but to no rows.
  return _forgingData ? &*_forgingData : nullptr;
}

const DataTableManager::Table<MissionData>* DataTableManager::GetAllMission() {
  return _missionData ? &*_missionData : nullptr;
}

void DataTableManager::ReleaseStringData() {
  // Empties the table but keeps it in place; later text lookups get the default row.
  if (_stringDatas) _stringDatas->Clear();
}

// Drops the rows of all the tables while the optionals keep their now empty tables. DataState is
// not touched, so AllLoaded answers as before the call.
void DataTableManager::ClearAllDatas() {
  auto clear = [](auto& map) {
    if (map) map->Clear();
  };
  clear(_itemDatas);
  clear(_stringDatas);
  clear(_dialogueData);
  clear(_forgingData);
  clear(_npcData);
  clear(_stageData);
  clear(_levelData);
  clear(_marketData);
  clear(_missionData);
  clear(_platformData);
  clear(_mapData);
  clear(_effectData);
}

void DataTableManager::TestAAA() {
  // A table that was not loaded is reported as 0, the same as an empty one.
  auto count = [](const auto& map) { return std::to_string(map ? map->Size() : 0); };
  engine::Log::Info("ItemDatas len:" + count(_itemDatas));
  engine::Log::Info("StringDatas len:" + count(_stringDatas));
  engine::Log::Info("DialogueData len:" + count(_dialogueData));
  engine::Log::Info("ForgingData len:" + count(_forgingData));
  engine::Log::Info("NpcData len:" + count(_npcData));
  engine::Log::Info("StageData len:" + count(_stageData));
  engine::Log::Info("LevelData len:" + count(_levelData));
  engine::Log::Info("MarketData len:" + count(_marketData));
  engine::Log::Info("MissionData len:" + count(_missionData));
  engine::Log::Info("PlatformData len:" + count(_platformData));
  engine::Log::Info("MapData len:" + count(_mapData));
  engine::Log::Info("EffectData len:" + count(_effectData));
}

std::string DataTableManager::ToString() const { return "DataTableManager:\nEnd Of DataTableManager\n"; }
