// One special stage or tower stage: a row of the stage table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DropItemStruct.h"
#include "core/MonsterRateStruct.h"
#include "engine/Record.h"

struct StageData {
  static constexpr const char* kTypeName = "StageData";

  uint16_t ID = 0;
  uint8_t Background = 0;
  uint16_t Lv = 0;
  uint16_t Level = 0;
  uint16_t NameID = 0;
  uint16_t BossApear = 0;
  uint16_t Mvp1 = 0;
  uint16_t Mvp1_Rate = 0;
  uint16_t Mvp2 = 0;
  uint16_t Mvp2_Rate = 0;
  uint16_t Mvp3 = 0;
  uint16_t Mvp3_Rate = 0;
  uint16_t MvpChallengeTime = 0;
  uint16_t Monster1 = 0;
  uint16_t Rate1 = 0;
  uint16_t Monster2 = 0;
  uint16_t Rate2 = 0;
  uint16_t Monster3 = 0;
  uint16_t Rate3 = 0;
  uint16_t Monster4 = 0;
  uint16_t Rate4 = 0;
  uint16_t MonsterSunset = 0;
  uint16_t RateSunset = 0;
  uint16_t MonsterNight = 0;
  uint16_t RateNight = 0;
  uint8_t RewardCrystal = 0;

  ENGINE_RECORD(ID, Background, Lv, Level, NameID, BossApear, Mvp1, Mvp1_Rate, Mvp2, Mvp2_Rate, Mvp3, Mvp3_Rate,
                MvpChallengeTime, Monster1, Rate1, Monster2, Rate2, Monster3, Rate3, Monster4, Rate4, MonsterSunset,
                RateSunset, MonsterNight, RateNight, RewardCrystal)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
  // The non-zero monster ids Monster1 to Monster4, in field order.
  std::vector<uint16_t> GetMonsterListID() const;
  // The non-zero boss ids Mvp1 to Mvp3, in field order.
  std::vector<uint16_t> GetBossListID() const;
  // (monster id, rate) for each non-zero monster, in field order.
  std::vector<DropItemStruct> GetMonsterList() const;
  // (boss id, rate) for each non-zero boss, in field order.
  std::vector<DropItemStruct> GetBossList() const;
  // (npc row, rate) for each non-zero monster, in field order.
  std::vector<MonsterRateStruct> GetMonsterCacheList() const;
};
