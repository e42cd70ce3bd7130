// The front of the download loader: owns one loader and passes every call on to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "online/DownloadInfo.h"
#include "online/DownloadingProcess.h"
#include "online/ResourceFileKind.h"
#include "online/ResourceLoader.h"

class ResourceStation {
 public:
  ResourceStation() : _loader(std::make_unique<ResourceLoader>()) {}

  // Starts the front download when none runs; the owner calls it once a frame.
  void Update() { _loader->Update(); }
  // Fetches the host list and runs the table update.
  void DownloadUpdateInfo() { _loader->DownloadUpdateInfo(); }
  // Queues a download with the number 0; false when it repeats a queued one.
  bool AddDownload(OnLoadFinish onFinish, ResourceFileKind type, const std::string& fileName) {
    return _loader->AddDownload(std::move(onFinish), type, fileName);
  }
  // Queues a download with the caller's number; false when it repeats a queued one.
  bool AddDownload(OnLoadFinish onFinish, int32_t flag, ResourceFileKind type, const std::string& fileName) {
    return _loader->AddDownload(std::move(onFinish), flag, type, fileName);
  }
  // The first of the first two queued downloads not yet marked as taken, or null.
  std::shared_ptr<DownloadingProcess> GetCurrentProcess() const { return _loader->GetNotWorkingProcess(); }
  // Whether the host list request has ended.
  bool IsFTPListLoaded() const { return _loader->IsFTPListLoaded(); }
  // Whether the table downloads of an update have been queued.
  bool IsUpdateInfoReady() const { return _loader->IsUpdateInfoReady; }
  // Never: the station itself asks for no update.
  bool IsNeedToUpdate() const { return false; }

 private:
  std::unique_ptr<ResourceLoader> _loader;
};
