// A record of the relative paths of downloads already made, refusing a path twice.
#pragma once

#include <string>
#include <vector>

#include "online/DownloadingProcess.h"

class DownloadingRecorder {
 public:
  // Records the process's relative path; false (logged) when it is already recorded.
  bool AddItem(const DownloadingProcess& process);
  // The number of paths recorded.
  int ItemNum() const { return static_cast<int>(_items.size()); }
  // Forgets every path.
  void Clear() { _items.clear(); }

 private:
  std::vector<std::string> _items;
};
