// One download of the download loader: its info, its request once started, and when it started and ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/HttpRequest.h"
#include "online/DownloadInfo.h"
#include "online/FileHostInfo.h"
#include "online/ResourceFileKind.h"
#include "online/WWWErrorType.h"

// Times are seconds of the engine's frame clock (engine::Time), 0 meaning not yet.
class DownloadingProcess {
 public:
  explicit DownloadingProcess(DownloadInfo info);

  // Starts the GET of URL().
  void Work();
  // Whether the request has ended (with an error, or with the whole body); once true it stays true.
  bool IsDone();
  // How the download ended: AccessFailed without a request, None without an error, NotFound for a missing file.
  WWWErrorType GetErrorType();
  // Hands the request, how it ended and a copy of the info to the info's callback (logged when there is none).
  void NotifyCallers();
  // Lets go of the request.
  void FreeWWWComponent();

  // The host's root followed by RelatedPath() (the relative path alone without a host).
  std::string URL() const;
  // The file's path on a host: see GetRelatedPath.
  std::string RelatedPath() const;
  // The kind's folder and the file name with the kind's extension; XMLData and JSONData add "?file=" and the
  // local clock's ticks, so that no cache serves an old copy.
  static std::string GetRelatedPath(ResourceFileKind type, const std::string& fileName);
  // The file name with the kind's extension, unless it already ends with it.
  std::string ExtFileName() const;
  // The file name without its folder and extension ("data/item.json" gives "item").
  std::string NoExtFileName() const;
  // Whether the file is an asset bundle.
  bool IsAssetBundle() const { return CheckIsAssetBundle(_info.Type); }
  // Whether files of the kind are asset bundles.
  static bool CheckIsAssetBundle(ResourceFileKind type) { return EnumResourceConfig::IsAssetBundle(type); }

  // The priority of the info.
  int32_t Priority() const { return _info.Priority; }
  // Sets the version of the info.
  void SetVersion(int32_t version) { _info.Version = version; }
  // Gives the download its host.
  void SetFileHost(const FileHostInfo& host) { _info.Host = host; }
  // What the download is for.
  const DownloadInfo& Info() const { return _info; }
  // The request, null before Work and after FreeWWWComponent.
  const std::shared_ptr<engine::HttpRequest>& WWWComponent() const { return _www; }

  // Marks the download as taken: its start time becomes the clock plus one second.
  void SetHandlingFlag();
  // Whether the download was marked as taken.
  bool AlreadyWorked() const { return _startDownloadingTime > 0.0f; }
  // Whether it was taken and has not ended.
  bool IsWorking() { return AlreadyWorked() && !IsDone(); }

 private:
  static float Now();

  DownloadInfo _info;
  std::shared_ptr<engine::HttpRequest> _www;
  WWWErrorType _errorType = WWWErrorType::None;
  float _startDownloadingTime = 0.0f;
  float _finishDownloadingTime = 0.0f;
};
