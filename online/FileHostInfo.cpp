// The kind of a file host, from the member name the host list gives.
#include "online/FileHostInfo.h"

std::optional<FileHostKind> FileHostInfo::HostKind() const {
  if (Kind == "Facebook") return FileHostKind::Facebook;
  if (Kind == "GameFile") return FileHostKind::GameFile;
  if (Kind == "DiskGameFile") return FileHostKind::DiskGameFile;
  return std::nullopt;
}
