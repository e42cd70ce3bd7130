// One file host of the host list: where its files lie, its preference order and its kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Record.h"

enum class FileHostKind : int32_t { Facebook = 0, GameFile = 1, DiskGameFile = 2 };

struct FileHostInfo {
  // The address prefix of every file on the host.
  std::string RootPath;
  std::string Name;
  // Lower is preferred.
  int32_t Order = 0;
  // The kind by member name, as the host list writes it ("GameFile").
  std::string Kind = "Facebook";
  int32_t PingValue = 0;
  float Version = 0.0f;

  // The kind named by Kind; nothing for a name that is no kind.
  std::optional<FileHostKind> HostKind() const;

  ENGINE_RECORD(RootPath, Name, Order, Kind, PingValue, Version)
};
