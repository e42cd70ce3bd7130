// The few fields of an uploaded save that the server reads; the save text itself is kept byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Record.h"
#include "online/EquipData.h"

namespace gameserver {

struct SaveSummary {
  // The part of the hero record that the ranking shows.
  struct Ability {
    uint16_t Lv = 1;
    uint16_t Job = 1;
    uint32_t Reputation = 0;

    ENGINE_RECORD(Lv, Job, Reputation)
  };

  int32_t UID = 0;
  std::string PlayerName;
  std::string StatusTag;
  int64_t Money = 0;
  int32_t RebornTimes = 0;
  int32_t Record_StageLevel = 0;
  int64_t Record_HighDmg = 0;
  int32_t Record_VelmoADS = 0;
  int32_t Record_TarskADS = 0;
  std::optional<EquipData> playerEquip;
  std::string Rate;
  float Eva = 0.0f;
  std::string Head;
  Ability playerAB;

  ENGINE_RECORD(UID, PlayerName, StatusTag, Money, RebornTimes, Record_StageLevel, Record_HighDmg, Record_VelmoADS,
                Record_TarskADS, playerEquip, Rate, Eva, Head, playerAB)

  // Reads the summary from save text; nothing (with the reason in error) when the text is not a JSON object.
  static std::optional<SaveSummary> Read(std::string_view saveText, std::string* error = nullptr);
};

}  // namespace gameserver
