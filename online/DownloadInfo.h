// What one download is for: the file, its kind and host, its caller's callback and number.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/HttpRequest.h"
#include "online/FileHostInfo.h"
#include "online/ResourceFileKind.h"
#include "online/WWWErrorType.h"

struct DownloadInfo;

// Receives a finished download: its request (null when it never started), how it ended and a copy of its info.
using OnLoadFinish = std::function<void(std::shared_ptr<engine::HttpRequest>, WWWErrorType, DownloadInfo)>;

struct DownloadInfo {
  bool FromInternet = false;
  int32_t Priority = 0;
  int32_t Version = 0;
  // The host the file is fetched from; none until one is given or chosen.
  std::optional<FileHostInfo> Host;
  ResourceFileKind Type = ResourceFileKind::Common;
  OnLoadFinish OnLoaded;
  std::string FileName;
  // The caller's number, handed back unchanged.
  int32_t Flag = 0;
};
