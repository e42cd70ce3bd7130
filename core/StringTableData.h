// One player-facing text in five languages: a row of the string table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Record.h"

struct StringTableData {
  static constexpr const char* kTypeName = "StringTableData";
  // Languages 0 to 4: "Tw", "Jp", "En", "Cn", "Kn".
  static constexpr size_t kLanguageCount = 5;

  uint16_t ID = 0;
  std::vector<std::string> Content = std::vector<std::string>(kLanguageCount);

  ENGINE_RECORD(ID, Content)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
};
