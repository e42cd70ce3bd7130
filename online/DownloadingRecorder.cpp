// The record of downloaded relative paths.
#include "online/DownloadingRecorder.h"

#include <algorithm>

#include "engine/Log.h"

// Refuses a repeat by scanning the whole list for an exact, case-sensitive match; a refused path
// leaves the record unchanged.
bool DownloadingRecorder::AddItem(const DownloadingProcess& process) {
  std::string path = process.RelatedPath();
  if (std::find(_items.begin(), _items.end(), path) != _items.end()) {
    engine::Log::Info("重複紀錄下載檔案 : " + path);
    return false;
  }
  _items.push_back(std::move(path));
  return true;
}
