// One help page: a row of the platform table.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

struct PlatformData {
  static constexpr const char* kTypeName = "PlatformData";

  uint16_t ID = 0;
  uint16_t Title = 0;
  uint16_t Content = 0;
  uint16_t Link = 0;

  ENGINE_RECORD(ID, Title, Content, Link)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
};
