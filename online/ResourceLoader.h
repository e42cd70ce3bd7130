// The download loader: a priority queue of downloads run one at a time, and the table update over a file host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/HttpRequest.h"
#include "engine/Routine.h"
#include "online/DownloadInfo.h"
#include "online/DownloadingProcess.h"
#include "online/PriorityQueue.h"
#include "online/ResourceFileKind.h"
#include "online/ResourceProviderDispatcher.h"
#include "online/WWWErrorType.h"

// The loader hosts its own routines and ends them when it is destroyed, so it must not be destroyed from inside
// a download's callback. A download stays queued while it runs and leaves the queue once its callback has run.
class ResourceLoader {
 public:
  // How many queued downloads GetNotWorkingProcess looks at.
  static constexpr int MAX_PROCESS_QUEUE_NUM = 2;
  // The priority every download is queued at.
  static constexpr int32_t DEFAULT_PRIORITY = 1;

  ResourceLoader() = default;
  ~ResourceLoader();
  ResourceLoader(const ResourceLoader&) = delete;
  ResourceLoader& operator=(const ResourceLoader&) = delete;

  // Queues a download of a file of a kind with the caller's number; false (logged) when a queued download of
  // that kind has the same bare file name (Common downloads are never refused).
  bool AddDownload(OnLoadFinish onFinish, int32_t flag, ResourceFileKind type, const std::string& fileName);
  // The same with the number 0.
  bool AddDownload(OnLoadFinish onFinish, ResourceFileKind type, const std::string& fileName);
  // Starts the front download when none runs; the owner calls it once a frame.
  void Update();
  // Fetches the host list from the game server, then downloads the data tables that the update record has
  // newer than the version record, or that are missing from the data folder, and loads the others from there.
  void DownloadUpdateInfo();
  // Queues a download of every data table named in the list, in table order, and marks it as loading.
  void AddUpdateFiles(const std::vector<std::string>& dataList);
  // A table download's end: failure marks the table of info.Flag as failed; success saves "<name>.json" in the
  // data folder and loads it into that table.
  void OnUpdateFileDownloaded(const std::shared_ptr<engine::HttpRequest>& request, WWWErrorType error,
                              const DownloadInfo& info);
  // Marks the update information as ready.
  void OnUpdateInfoDownloaded(const std::shared_ptr<engine::HttpRequest>& request, WWWErrorType error,
                              const DownloadInfo& info);

  // Whether a queued download other than Common has the same kind and bare file name.
  bool IsDuplicatedRequest(const DownloadingProcess& process) const;
  // The folder part (when there is one), "/" and the name without extension, all lower case.
  static std::string RestructuringFileName(const std::string& fileName);
  // Lets go of the download's request and takes it out of the queue (a null process is logged).
  void FinishProcess(const std::shared_ptr<DownloadingProcess>& process);
  // The first of the first two queued downloads that was not marked as taken; null when there is none.
  std::shared_ptr<DownloadingProcess> GetNotWorkingProcess() const;

  // A flag for callers; the loader never sets it.
  bool IsUpdating() const { return _isUpdating; }
  void SetUpdating(bool updating) { _isUpdating = updating; }
  // Whether the host list request has ended.
  bool IsFTPListLoaded() const { return _isFTPListLoaded; }
  // The queued downloads, the running one first while it runs.
  const PriorityQueue<std::shared_ptr<DownloadingProcess>>& Queue() const { return _queue; }
  // The running download, or null.
  const std::shared_ptr<DownloadingProcess>& CurrentProcess() const { return _currentWorkingProcess; }
  // Chooses the host that downloads without a host of their own use.
  ResourceProviderDispatcher& Dispatcher() { return _providerDispacher; }

  // Set once the table downloads of an update have been queued.
  bool IsUpdateInfoReady = false;
  // The table names an update downloads.
  std::vector<std::string> DataList;

 private:
  engine::Routine WorkingProcess(std::shared_ptr<DownloadingProcess> process);
  engine::Routine UpdateInfoRoutine();
  // Sorts the update record's tables into those loaded from the data folder and those to download (DataList).
  void CompareVersions();

  PriorityQueue<std::shared_ptr<DownloadingProcess>> _queue;
  std::shared_ptr<DownloadingProcess> _currentWorkingProcess;
  ResourceProviderDispatcher _providerDispacher;
  bool _isFTPListLoaded = false;
  bool _isUpdating = false;
};
