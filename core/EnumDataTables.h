// The twelve kinds of data table, numbered as the start-up loading and the resource framework name them.
#pragma once

#include <cstdint>

enum class EnumDataTables : int32_t {
  None = 0,
  ItemData = 1,
  StringData = 2,
  DialogueData = 3,
  ForgingData = 4,
  NpcData = 5,
  StageData = 6,
  LevelData = 7,
  MarketData = 8,
  MissionData = 9,
  PlatformData = 10,
  MapData = 11,
  EffectData = 12,
};

// Number of members, None included.
inline constexpr int kEnumDataTablesCount = 13;
