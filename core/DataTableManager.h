// The twelve data tables in memory: loading each from its JSON text, and every lookup by id, group or filter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/DataUtility.h"
#include "core/DialogueData.h"
#include "core/EffectData.h"
#include "core/EnumDataTables.h"
#include "core/ForgingData.h"
#include "core/ItemData.h"
#include "core/LevelData.h"
#include "core/MapData.h"
#include "core/MarketData.h"
#include "core/MissionData.h"
#include "core/NpcData.h"
#include "core/PlatformData.h"
#include "core/StageData.h"
#include "core/StringTableData.h"
#include "engine/Log.h"

// Load state of one table kind, as the resource framework tracks it.
enum class ReadDataState : int32_t { Unload = 0, Loading = 1, ReadError = 2, HaveLoad = 3 };

// Why a table failed to load; not kept.
enum class TableErrorKind : int32_t { None = 1, NotFound = 2, AccessFailed = 3 };

class DataTableManager {
 public:
  // One table: rows in file order (repeated ids dropped) with an index by key. Rows keep their address
  // until the table is loaded again.
  template <class T>
  class Table {
   public:
    // The row of a key, or null.
    const T* Find(uint32_t key) const {
      auto it = index_.find(key);
      return it == index_.end() ? nullptr : &rows_[it->second];
    }
    // Adds a row under its key; false (row dropped) when the key is already present.
    bool Add(T row) {
      uint32_t key = row.GetDictionaryKey();
      if (index_.count(key) != 0) return false;
      index_.emplace(key, rows_.size());
      rows_.push_back(std::move(row));
      return true;
    }
    void Clear() {
      rows_.clear();
      index_.clear();
    }
    void Reserve(size_t count) {
      rows_.reserve(count);
      index_.reserve(count);
    }
    size_t Size() const { return rows_.size(); }
    const std::vector<T>& Rows() const { return rows_; }
    std::vector<T>& MutableRows() { return rows_; }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

   private:
    std::vector<T> rows_;
    std::unordered_map<uint32_t, size_t> index_;
  };

  // The single manager, created on first use.
  static DataTableManager& Instance();

  // Load state per table kind, indexed by the kind's number.
  std::array<ReadDataState, kEnumDataTablesCount> DataState{};

  // Replaces the table of that kind with the rows read from content, and marks it loaded.
  void LoadIntoTable(EnumDataTables tableKind, std::string_view content);
  // Turns each backslash-n of the string table's texts into a line break.
  void ReplaceNewlineSymble();
  // Sets the load state of one kind (ignored, with an error, for a value that names no kind).
  void SetFileState(EnumDataTables tableKind, ReadDataState state);
  // Marks a kind as failed to load; the reason is not kept.
  void LoadTableError(EnumDataTables tableKind, TableErrorKind errorKind);
  // Whether every table kind has loaded or failed.
  bool AllLoaded() const;
  // The number of table kinds not yet loaded or failed.
  int RestUnloadTable() const;
  // 1 minus the share of kinds still loading.
  float GetLoadingProgress() const;

  // By-id lookups: the stored row, or a default row (ID 0) when the id is missing or the table absent.
  static const ItemData& GetItemData(uint32_t ID);
  static const DialogueData& GetDialogueData(uint32_t ID);
  static const ForgingData& GetForgingData(uint32_t ID);
  static const NpcData& GetNpcData(uint32_t ID);
  static const StageData& GetStageData(uint32_t ID);
  static const MarketData& GetMarketData(uint32_t ID);
  static const MissionData& GetMissionData(uint32_t ID);
  static const EffectData& GetEffDataData(uint32_t ID);

  // The text of a string id in the save's language with each "%n" replaced by the player name; empty when missing.
  static std::string GetTableString(uint32_t ID);
  // The first language's stored text of a string id, without replacement; empty when missing.
  static std::string GetTableStringDebug(uint32_t ID);

  // List lookups: new lists in table order (empty for an absent table).
  static std::vector<ItemData> GetItemByType(uint8_t kind);
  static std::vector<ItemData> GetItemByType(uint8_t k1, uint8_t k2);
  static std::vector<ItemData> GetItemByPage(uint8_t p);
  // Recipe books (kind 7) of one item level.
  static std::vector<ItemData> GetForgingBookFilter(uint8_t lv);
  static std::vector<DialogueData> GetDialogueGroup(uint16_t groupID);
  // Monsters of one class whose level is below the current battle's stage level.
  static std::vector<NpcData> GetAllNpc(uint8_t group);
  // Monsters of one class whose level is below lv.
  static std::vector<NpcData> GetAllNpc(uint8_t group, int32_t lv);
  static std::vector<NpcData> GetAllNpc();
  // Every stage, ordered by Level; equal levels keep table order.
  static std::vector<StageData> GetAllStage();
  static std::vector<MarketData> GetMarketGroup(uint8_t groupID);
  static std::vector<MissionData> GetMission(uint8_t condition);
  static std::vector<MapData> GetMapData();
  // The effect rows whose Kind is b.
  static std::vector<EffectData> GetEffectGroup(uint8_t b);
  // Every help page.
  static std::vector<PlatformData> GetHelpData();

  // The first level row of curve c at level lv; null, with a logged error, when there is none.
  static const LevelData* GetLvData(uint8_t c, uint16_t lv);
  // The Group of the last market row; 0 for an empty or absent table.
  static uint8_t GetLastMarketGroupID();
  // The forging table itself; null while absent.
  static const Table<ForgingData>* GetAllForging();
  // The mission table itself; null while absent.
  static const Table<MissionData>* GetAllMission();

  // Empties the string table.
  static void ReleaseStringData();
  // Empties all twelve tables.
  static void ClearAllDatas();
  // Logs the row count of each table.
  static void TestAAA();
  // A fixed heading and ending, nothing between.
  std::string ToString() const;

 private:
  DataTableManager() = default;

  // The row for key, or a default row when the table is absent or lacks the key.
  template <class T>
  static const T& GetData(const std::optional<Table<T>>& map, uint32_t key);
  // Fills a fresh table from JSON text; false when the text holds a single object instead of a table.
  template <class T>
  static bool LoadData(std::optional<Table<T>>& map, std::string_view jsonString);
  // A new list of the rows that pass the filter, in table order.
  template <class T, class Filter>
  static std::vector<T> Select(const std::optional<Table<T>>& map, Filter filter);

  static std::optional<Table<ItemData>> _itemDatas;
  static std::optional<Table<StringTableData>> _stringDatas;
  static std::optional<Table<DialogueData>> _dialogueData;
  static std::optional<Table<ForgingData>> _forgingData;
  static std::optional<Table<NpcData>> _npcData;
  static std::optional<Table<StageData>> _stageData;
  static std::optional<Table<LevelData>> _levelData;
  static std::optional<Table<MarketData>> _marketData;
  static std::optional<Table<MissionData>> _missionData;
  static std::optional<Table<PlatformData>> _platformData;
  static std::optional<Table<MapData>> _mapData;
  static std::optional<Table<EffectData>> _effectData;
};
