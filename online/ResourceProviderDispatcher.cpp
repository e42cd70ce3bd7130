// The choice of the default file host among the preferred GameFile hosts.
#include "online/ResourceProviderDispatcher.h"

#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"

// Keeps a copy of the host list and draws the default host from it, which both lookups then hand
// out without looking at their arguments. Only GameFile hosts with the lowest Order take part in
// the draw: Orders 3, 1, 1 leave the last two. The list is copied first because the collected
// pointers point into the member copy.
void ResourceProviderDispatcher::SetConfig(const FileServerGroup* config) {
  if (config == nullptr) {
    engine::Log::Error("ResourceProviderDispatcher config = null");
    return;
  }
  _fileServerGroup = *config;
  _defaultGameFile.reset();
  std::vector<const FileHostInfo*> preferred;
  for (const FileHostInfo& host : _fileServerGroup->ServerList) {
    if (host.HostKind() != FileHostKind::GameFile) continue;
    if (!preferred.empty() && host.Order > preferred.front()->Order) continue;
    if (!preferred.empty() && host.Order < preferred.front()->Order) preferred.clear();
    preferred.push_back(&host);
  }
  if (preferred.empty()) return;
  // At least one host is left here, so the range is not empty.
  const int pick = engine::Random::Range(0, static_cast<int>(preferred.size()));
  _defaultGameFile = *preferred[static_cast<size_t>(pick)];
  engine::Log::Info("_defaultGameFile : " + _defaultGameFile->Name);
}

const FileHostInfo* ResourceProviderDispatcher::Find(ResourceFileKind, const std::string&, int32_t) const {
  return Find_K();
}

const FileHostInfo* ResourceProviderDispatcher::Find_K() const {
  return _defaultGameFile ? &*_defaultGameFile : nullptr;
}
