// One versioned file: a data table or asset bundle name and its version.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

struct UpdateFileInfo {
  // Table file or bundle name, without extension.
  std::string FileName;
  int32_t VersionNum = 0;

  ENGINE_RECORD(FileName, VersionNum)
};
