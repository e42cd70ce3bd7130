// One player's row of a ranking reply; the keys are the names the game reads.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"
#include "online/EquipData.h"

namespace gameserver {

struct RankRow {
  int32_t Uid = 0;
  std::string Name;
  std::string Money = "0";
  uint16_t Lv = 0;
  std::string Pic;
  std::string Statu;
  std::string Rate;
  float Eva = 0.0f;
  int32_t StageLevel = 0;
  uint8_t Job = 0;
  std::string HighDamage = "0";
  int32_t Reputation = 0;
  int32_t RebornTimes = 0;
  int32_t ADCount = 0;
  EquipData equipData;

  ENGINE_RECORD(Uid, Name, Money, Lv, Pic, Statu, Rate, Eva, StageLevel, Job, HighDamage, Reputation, RebornTimes,
                ADCount, equipData)
};

}  // namespace gameserver
