// The host list "filehostlist.xml": every file host the download loader may use.
#pragma once

#include <vector>

#include "engine/Record.h"
#include "online/FileHostInfo.h"

struct FileServerGroup {
  // The root element's name in the host list.
  static constexpr const char* kRootElement = "FileServerGroup";

  std::vector<FileHostInfo> ServerList;

  ENGINE_RECORD(ServerList)
};
