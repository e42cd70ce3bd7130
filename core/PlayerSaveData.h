// The whole of the player's progress as one record; its field names are the keys of the saved JSON text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "adventure/BattleSave.h"
#include "adventure/PetAbility.h"
#include "core/EffectValueSave.h"
#include "core/PlayerAbility.h"
#include "engine/Record.h"
#include "forge/DevelopSave.h"
#include "forge/FormulaStruct.h"
#include "forge/ItemAbility.h"
#include "online/EquipData.h"
#include "online/UpdateFileInfo.h"
#include "progression/CoinShopSave.h"
#include "progression/MarketSave.h"
#include "progression/MissionSave.h"

struct PlayerSaveData {
  // Lengths of the fixed-length arrays; a record read from outside is brought to them.
  static constexpr size_t kDailyFlagCount = 30;
  static constexpr size_t kRecentForItemCount = 2;
  static constexpr size_t kQuickItemCount = 4;
  // The language used when a stored index is out of range.
  static constexpr int32_t kFallbackLanguage = 2;
  static constexpr int32_t kLanguageCount = 5;

  int32_t UID = 0;
  std::string PlayerName;
  std::string StatusTag = "- - - -";
  std::string Inheritcode = "- - - -";
  std::string Pwd;
  uint16_t Head_Mon = 0;
  int32_t OldCoin = 0;
  float BGM_Volume = 1.0f;
  float Sound_Volume = 1.0f;
  int64_t Money = 0;
  uint16_t AD_MoneyCount = 1;
  int32_t RebornTimes = 0;
  int32_t Daily_Month = 0;
  std::vector<bool> Daily_Rewards_flag = std::vector<bool>(kDailyFlagCount, false);
  int64_t OfflineTicks = 0;
  int64_t DayCheckTicks = 0;
  int32_t TakeitCount = 0;
  uint8_t ItemSortRule = 0;
  uint8_t PetSortRule = 0;
  int32_t Brimo_days = 0;
  int32_t Tarsk_days = 0;
  uint64_t UDIDCounter = 1;
  int32_t LanguageSet = 0;
  bool UseItemAsk = true;
  bool UseHpEffect = true;
  bool UseQuickItem = true;
  std::vector<uint16_t> RecentForItem = std::vector<uint16_t>(kRecentForItemCount, 0);
  std::vector<uint16_t> QuickItems = std::vector<uint16_t>(kQuickItemCount, 0);
  int32_t Record_StageLevel = 0;
  int32_t Record_TotalyClick = 0;
  int32_t Record_TotalyKill = 0;
  int32_t Record_MvpKill = 0;
  int64_t Record_HighDmg = 0;
  int32_t Record_ForgingLv1 = 0;
  int32_t Record_ForgingLv2 = 0;
  int32_t Record_ForgingLv3 = 0;
  int32_t Record_ForgingLv4 = 0;
  int32_t Record_VelmoADS = 0;
  int32_t Record_TarskADS = 0;
  int32_t Record_BrimoADS = 0;
  float Record_Times = 0.0f;
  int32_t Record_CPS = 0;
  std::string version;
  std::string Dervice;
  std::optional<EquipData> playerEquip;
  std::string Rate;
  float Eva = 0.0f;
  std::string Head;
  std::string Device;
  int32_t Counter_card = 0;
  int32_t Counter_Enhance = 0;
  int32_t Counter_Box = 0;
  int32_t Counter_Summon = 0;
  CoinShopSave coinShopSave;
  int32_t B_Packs = 0;
  PlayerAbility playerAB;
  std::vector<PetAbility> PetAB;
  std::vector<ItemAbility> ItemPackAbility;
  std::vector<MarketSave> MarketSaves;
  std::vector<EffectValueSave> EffValues;
  std::vector<MissionSave> MissionFlag;
  std::vector<FormulaStruct> FormulaSaves;
  std::vector<FormulaStruct> Illus_Monsters;
  std::vector<FormulaStruct> Illus_Foods;
  std::vector<FormulaStruct> Illus_Equip;
  BattleSave battleSave;
  std::vector<DevelopSave> DevelopSaves;
  std::vector<UpdateFileInfo> Datas;
  std::vector<UpdateFileInfo> AssetDatas;
  std::vector<uint8_t> characterList = {1};

  // Adds money, stopping at the largest (or smallest) 64-bit value with the warning "over flow".
  void AddMoney(int64_t value);
  // Advances the item uid counter and returns the new uid (2 for a new record).
  uint64_t GetNewUid();
  // Money with thousands separators and no decimals.
  std::string GetMoneyStr() const;
  // Sprite name of the head icon: the chosen npc's atlas sprite, or "ch_" and the hero's character id.
  std::string GetHeadStr() const;
  // Brings a record read from the store or the server into shape: fixed-length arrays to their lengths,
  // the language index into range, the battle's monster arrays to one length; logs each repair.
  void Repair();

  ENGINE_RECORD(UID, PlayerName, StatusTag, Inheritcode, Pwd, Head_Mon, OldCoin, BGM_Volume, Sound_Volume, Money,
                AD_MoneyCount, RebornTimes, Daily_Month, Daily_Rewards_flag, OfflineTicks, DayCheckTicks,
                TakeitCount, ItemSortRule, PetSortRule, Brimo_days, Tarsk_days, UDIDCounter, LanguageSet,
                UseItemAsk, UseHpEffect, UseQuickItem, RecentForItem, QuickItems, Record_StageLevel,
                Record_TotalyClick, Record_TotalyKill, Record_MvpKill, Record_HighDmg, Record_ForgingLv1,
                Record_ForgingLv2, Record_ForgingLv3, Record_ForgingLv4, Record_VelmoADS, Record_TarskADS,
                Record_BrimoADS, Record_Times, Record_CPS, version, Dervice, playerEquip, Rate, Eva, Head, Device,
                Counter_card, Counter_Enhance, Counter_Box, Counter_Summon, coinShopSave, B_Packs, playerAB, PetAB,
                ItemPackAbility, MarketSaves, EffValues, MissionFlag, FormulaSaves, Illus_Monsters, Illus_Foods,
                Illus_Equip, battleSave, DevelopSaves, Datas, AssetDatas, characterList)
};
