// The root controller's data half: the save, the hero and the keyed run-time collections built from the save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adventure/PetAbility.h"
#include "core/EffectData.h"
#include "core/OrderedMap.h"
#include "core/PlayerSaveData.h"
#include "core/PlayerUnit.h"
#include "forge/ItemUnit.h"

class GameMain {
 public:
  // The single controller, published on creation and cleared when it is destroyed.
  static GameMain* Inst;

  GameMain();
  ~GameMain();
  GameMain(const GameMain&) = delete;
  GameMain& operator=(const GameMain&) = delete;

  PlayerSaveData saveData;
  PlayerUnit playerUnit;

  // The run-time collections; between a load and the next save they, not the save's arrays, are the truth.
  OrderedMap<uint64_t, ItemUnit> ItemPack;
  OrderedMap<uint16_t, PetAbility> PetPack;
  OrderedMap<uint8_t, MarketSave> MarketSaveData;
  OrderedMap<uint16_t, EffectValueSave> EffectValues;
  OrderedMap<uint16_t, MissionSave> MissionFlag;
  OrderedMap<uint16_t, FormulaStruct> FormulaSaves;
  OrderedMap<uint16_t, FormulaStruct> Illus_Monster;
  OrderedMap<uint16_t, FormulaStruct> Illus_Food;
  OrderedMap<uint16_t, FormulaStruct> Illus_Equip;
  OrderedMap<uint8_t, DevelopSave> DevelopSaves;
  OrderedMap<std::string, UpdateFileInfo> FileDatas;
  OrderedMap<std::string, UpdateFileInfo> AssetDatas;
  std::vector<uint8_t> CharacterList;
  // The stage-reward effect rows, filled when the tables have loaded; not saved.
  std::vector<EffectData> StageRewardGroup;

  // The saved adventure state of the running controller (a default record while there is none).
  static BattleSave& battleSave();

  // Reads the save from the store, rebuilds the hero over it and refills every collection from its arrays.
  void LoadData();
  // Copies every collection back into the save's arrays, stores and commits the save, and returns its JSON text.
  std::string Save();

  // The value record of an effect id, created from the effect row's ParmB when missing.
  EffectValueSave& GetEffValue(uint16_t ID);
  // The state of a mission id, created open when missing.
  MissionSave& GetMissionSave(uint16_t ID);
  // Records a recipe made: a new id with an amount of 1, or a known id's amount raised by counter.
  void CheckFormulaRecord(uint16_t id, int32_t counter);
  // Puts a downloaded table's version in, replacing the entry of the same file name.
  void UpdateDataInfo(const UpdateFileInfo& info);
  // Puts a downloaded bundle's version in, replacing the entry of the same file name.
  void UpdateAssetDataInfo(const UpdateFileInfo& info);
  // The highest job level the hero can reach: 140 with character 7 owned, else 110.
  int32_t MaxJob() const;

  // Once a new local day has begun, clears the per-day counters and moves the day stamp to today's midnight.
  void ChechDayTick();
  // The evaluation score, 0 and up: the mean of thirteen progress terms.
  float GetSuccedRate();
  // The grade of an evaluation score, "SS" down to "E".
  static std::string GetSuccedRateStr(float p);

 private:
  void FillCollections();
  void WriteCollections();
  // The platform-upgrade term of the score.
  float PlatSuccedRate();
};
