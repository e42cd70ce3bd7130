// Chooses the file host that downloads come from, out of the host list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "online/FileHostInfo.h"
#include "online/FileServerGroup.h"
#include "online/ResourceFileKind.h"

class ResourceProviderDispatcher {
 public:
  // Takes a host list (null is logged and changes nothing) and chooses, at random, one of the GameFile hosts with
  // the lowest Order as the default host; a list without GameFile hosts leaves no default host.
  void SetConfig(const FileServerGroup* config);
  // The host a file is fetched from: the default host, or null while there is none.
  const FileHostInfo* Find(ResourceFileKind type, const std::string& fileName, int32_t version) const;
  // The default host, or null while there is none.
  const FileHostInfo* Find_K() const;
  // Whether a host list has been taken.
  bool IsConfigReady() const { return _fileServerGroup.has_value(); }

 private:
  std::optional<FileServerGroup> _fileServerGroup;
  std::optional<FileHostInfo> _defaultGameFile;
};
