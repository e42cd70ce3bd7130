// One line of a story dialogue: a row of the dialogue table.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

struct DialogueData {
  static constexpr const char* kTypeName = "DialogueData";

  uint16_t ID = 0;
  uint16_t Group = 0;
  std::string PicLeft;
  bool PicLeftsOn = false;
  std::string PicRight;
  bool PicRightsOn = false;
  uint16_t ContentID = 0;
  uint16_t NameID = 0;
  bool UseShake = false;
  uint16_t L_YOffset = 0;
  uint16_t R_YOffset = 0;

  ENGINE_RECORD(ID, Group, PicLeft, PicLeftsOn, PicRight, PicRightsOn, ContentID, NameID, UseShake, L_YOffset,
                R_YOffset)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
};
