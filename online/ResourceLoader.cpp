// The download queue, its one-at-a-time runner, and the table update that reads the host list first.
#include "online/ResourceLoader.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <utility>

#include "core/DataTableManager.h"
#include "core/DataUtility.h"
#include "core/EnumClassValue.h"
#include "core/GameMain.h"
#include "engine/DataFolder.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "online/ContentDownload.h"
#include "online/CorutineInstance.h"
#include "online/FileServerGroup.h"
#include "online/UI_Login.h"

namespace {

// Runs queued downloads one at a time and brings the data tables up to date. AddDownload queues a
// process; Update starts WorkingProcess on the front entry, which picks a host, waits for the
// request, notifies the callers and then removes the entry. _currentWorkingProcess marks the
// download in progress and keeps a second one from starting. The table update reads the host list,
// compares versions, loads current tables from the data folder and queues a JSON download for the
// rest, whose replies OnUpdateFileDownloaded saves and loads.
constexpr const char* kHostList = "filehostlist.xml";

std::string Lower(std::string text) {
  // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
  // char can give for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A Common file name as a path below the host's root: "/" separators, no leading "/".
std::string CommonFileName(std::string fileName) {
  std::replace(fileName.begin(), fileName.end(), '\\', '/');
  // For a name made only of slashes the search gives npos, and the erase empties the whole string.
  fileName.erase(0, fileName.find_first_not_of('/'));
  return fileName;
}

// An updated table in the data folder.
std::string TableJsonPath(const std::string& name) { return name + ".json"; }

}  // namespace

// The routines use this loader across frames, so they must be stopped before its members go.
ResourceLoader::~ResourceLoader() { engine::Routines::StopHost(this); }

// Strips the last extension and lowers the case, keeping the folder: "Data/Item.Info.xml" becomes
// "data/item.info". The dot is sought only after the last slash, so dots in folder names survive.
std::string ResourceLoader::RestructuringFileName(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  // A slash at position 0 is left out, so "/Item.json" becomes "item".
  if (slash != std::string::npos && slash > 0) name = fileName.substr(0, slash) + "/" + name;
  return Lower(std::move(name));
}

bool ResourceLoader::AddDownload(OnLoadFinish onFinish, int32_t flag, ResourceFileKind type,
                                 const std::string& fileName) {
  DownloadInfo info;
  // A Common name keeps its case and extension, since that kind has no extension to add back.
  info.FileName = type == ResourceFileKind::Common ? CommonFileName(fileName) : RestructuringFileName(fileName);
  info.OnLoaded = std::move(onFinish);
  info.Type = type;
  info.Flag = flag;
  auto process = std::make_shared<DownloadingProcess>(std::move(info));
  if (type != ResourceFileKind::Common && IsDuplicatedRequest(*process)) {
    engine::Log::Warning(" IsDuplicatedRequest : " + fileName);
    // The refused request's callback is dropped without being called.
    return false;
  }
  // Every request gets the same priority here, so downloads run in order of arrival.
  _queue.Enqueue(std::move(process), DEFAULT_PRIORITY);
  return true;
}

bool ResourceLoader::AddDownload(OnLoadFinish onFinish, ResourceFileKind type, const std::string& fileName) {
  return AddDownload(std::move(onFinish), 0, type, fileName);
}

bool ResourceLoader::IsDuplicatedRequest(const DownloadingProcess& process) const {
  if (process.Info().Type == ResourceFileKind::Common) return false;
  const std::string name = process.NoExtFileName();
  // The running download stays queued until its callers have been notified, so it counts as a
  // duplicate too, even for a request made from its own callback.
  for (int i = 0; i < _queue.Count(); ++i) {
    const std::shared_ptr<DownloadingProcess> queued = *_queue.Item(i);
    if (queued->Info().Type == process.Info().Type && queued->NoExtFileName() == name) return true;
  }
  return false;
}

void ResourceLoader::Update() {
  // The front entry stays in the queue while it is worked on; without this check the next Update
  // would start it again.
  if (_currentWorkingProcess != nullptr) return;
  std::optional<std::shared_ptr<DownloadingProcess>> front = _queue.Front();
  if (!front) return;
  engine::Routines::Start(WorkingProcess(std::move(*front)), this);
}

engine::Routine ResourceLoader::WorkingProcess(std::shared_ptr<DownloadingProcess> process) {
  if (_currentWorkingProcess != nullptr) {
    engine::Log::Error(" WorkingProcess error. 下載檔案一次只限定一個 : " + _currentWorkingProcess->ExtFileName());
    co_return;
  }
  if (process == nullptr) {
    engine::Log::Error(" process is null. ");
    co_return;
  }
  // Set before the first wait, so that later Updates see the loader as busy.
  _currentWorkingProcess = process;
  // A host already set on the process is kept; otherwise the dispatcher chooses one by kind, name
  // and version.
  if (!process->Info().Host) {
    const DownloadInfo& info = process->Info();
    if (const FileHostInfo* host = _providerDispacher.Find(info.Type, info.FileName, info.Version)) {
      process->SetFileHost(*host);
    }
  }
  // An exception from the start is caught here so that the steps below still run; otherwise the
  // loader would stay busy and the queue would stop.
  try {
    process->Work();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("ResourceLoader.WorkingProcess. ") + e.what());
  }
  // A download whose start failed has no request that could ever end: it ends at once, as an access failure.
  while (process->WWWComponent() != nullptr && !process->IsDone()) co_await engine::NextFrame();
  if (process->GetErrorType() == WWWErrorType::None) {
    const size_t size = process->WWWComponent()->Bytes().size();
    engine::Log::Info("下載完成 : " + process->ExtFileName() + "  ,   大小 : " + std::to_string(size) + " ");
  } else {
    engine::Log::Warning("下載失敗 : " + process->ExtFileName() + "  ,  略過處理 ");
  }
  // Callers come before FinishProcess, because their callbacks may still read the request that it
  // frees.
  process->NotifyCallers();
  FinishProcess(process);
  _currentWorkingProcess.reset();
}

void ResourceLoader::FinishProcess(const std::shared_ptr<DownloadingProcess>& process) {
  if (process == nullptr) {
    engine::Log::Error(" FinishProcess : process == null");
    return;
  }
  process->FreeWWWComponent();
  // Found by pointer identity, so the right entry goes wherever it stands in the queue.
  _queue.Dequeue(process);
}

std::shared_ptr<DownloadingProcess> ResourceLoader::GetNotWorkingProcess() const {
  // Only the first MAX_PROCESS_QUEUE_NUM entries are looked at; a shorter queue ends the search
  // with null.
  for (int i = 0; i < MAX_PROCESS_QUEUE_NUM; ++i) {
    std::optional<std::shared_ptr<DownloadingProcess>> process = _queue.Item(i);
    if (!process) return nullptr;
    if (!(*process)->AlreadyWorked()) return *process;
  }
  return nullptr;
}

void ResourceLoader::DownloadUpdateInfo() { engine::Routines::Start(UpdateInfoRoutine(), this); }

engine::Routine ResourceLoader::UpdateInfoRoutine() {
  const std::string url = CorutineInstance::Server() + kHostList;
  engine::Log::Info("自 " + url + " 下載FTP伺服器清單");
  std::shared_ptr<engine::HttpRequest> request = engine::Http::Get(url);
  co_await engine::Wait(request);
  std::string text;
  if (request->Error().empty()) {
    text = request->Text();
  } else {
    engine::Log::Warning(std::string(kHostList) + ": " + request->Error());
  }
  request.reset();
  // The engine's XML reading never loads a DTD or expands an entity, so the list cannot pull in other files.
  std::optional<FileServerGroup> config =
      DataUtility::XMLDeserializeObject<FileServerGroup>(text, FileServerGroup::kRootElement);
  // Without a parsed list the dispatcher gets null, and the table comparison still goes ahead.
  _providerDispacher.SetConfig(config ? &*config : nullptr);
  // Set after a failed fetch as well: it says that the attempt is over.
  _isFTPListLoaded = true;
  engine::Log::Info(" FTP伺服器清單下載完畢");
  CompareVersions();
  AddUpdateFiles(DataList);
}

void ResourceLoader::CompareVersions() {
  // Cleared before the early return below, so that AddUpdateFiles then finds nothing to queue.
  DataList.clear();
  IsUpdateInfoReady = false;
  if (UI_Login::Inst == nullptr || !UI_Login::Inst->updateInfo || GameMain::Inst == nullptr) {
    engine::Log::Warning("table update: no update record or version record to compare");
    return;
  }
  const std::vector<UpdateFileInfo> entries = UI_Login::Inst->updateInfo->Datas;
  for (const UpdateFileInfo& entry : entries) {
    // Only the twelve table names ever become a path in the data folder.
    if (!ContentDownload::IsTableName(entry.FileName)) {
      engine::Log::Error("update record: \"" + entry.FileName + "\" is not a table name; skipped");
      continue;
    }
    const UpdateFileInfo* local = GameMain::Inst->FileDatas.Find(entry.FileName);
    // With local version 3 and record version 4 the table is downloaded; with 4 and 4, or a newer
    // local one, the saved file decides.
    if (local == nullptr || local->VersionNum < entry.VersionNum) {
      engine::Log::Info("發現更新 " + entry.FileName + " Version:" + std::to_string(entry.VersionNum));
      DataList.push_back(entry.FileName);
      continue;
    }
    const std::string path = TableJsonPath(entry.FileName);
    if (!engine::DataFolder::Exists(path)) {
      engine::Log::Info("檔案遺失..加入下載:" + entry.FileName);
      DataList.push_back(entry.FileName);
    } else if (std::optional<std::string> json = engine::DataFolder::ReadText(path)) {
      // The saved copy is current, so it is loaded straight from the data folder.
      DataTableManager::Instance().LoadIntoTable(EnumClassValue::GetEnumDataTables(entry.FileName), *json);
    }
  }
}

void ResourceLoader::AddUpdateFiles(const std::vector<std::string>& dataList) {
  // Ready means that the list of updates is settled; the downloads themselves have yet to run.
  IsUpdateInfoReady = true;
  // Goes through the tables in enum order, not in the order of dataList. Numbering starts at 1
  // because the number travels as the download's Flag, and OnUpdateFileDownloaded rejects 0.
  for (int number = 1; number < kEnumDataTablesCount; ++number) {
    const auto table = static_cast<EnumDataTables>(number);
    const std::string name = EnumClassValue::GetFileName(table);
    if (std::find(dataList.begin(), dataList.end(), name) == dataList.end()) continue;
    AddDownload(
        [this](std::shared_ptr<engine::HttpRequest> request, WWWErrorType error, DownloadInfo info) {
          OnUpdateFileDownloaded(request, error, info);
        },
        number, ResourceFileKind::JSONData, name);
    // AddDownload only queues, so Loading is set before a later Update can start the download and
    // report its result.
    DataTableManager::Instance().SetFileState(table, ReadDataState::Loading);
  }
}

void ResourceLoader::OnUpdateFileDownloaded(const std::shared_ptr<engine::HttpRequest>& request, WWWErrorType error,
                                            const DownloadInfo& info) {
  if (info.Type != ResourceFileKind::JSONData) return;
  // Checked before the cast, so that only numbers from 1 to kEnumDataTablesCount - 1 become a
  // table.
  if (info.Flag <= 0 || info.Flag >= kEnumDataTablesCount) {
    engine::Log::Error("table download with no table number " + std::to_string(info.Flag));
    return;
  }
  const auto table = static_cast<EnumDataTables>(info.Flag);
  if (error != WWWErrorType::None || request == nullptr) {
    // The error crosses over by its number, so WWWErrorType and TableErrorKind must keep matching
    // values.
    DataTableManager::Instance().LoadTableError(table, static_cast<TableErrorKind>(error));
    return;
  }
  const std::string& text = request->Text();
  const std::string path = TableJsonPath(info.FileName);
  engine::Log::Info(engine::DataFolder::FullPath(path));
  engine::DataFolder::Write(path, text + "\n");
  // Loads from the reply itself instead of reading the file back; the saved copy serves later
  // comparisons.
  DataTableManager::Instance().LoadIntoTable(table, text);
}

// Marks the update information ready whatever the outcome, without looking at the request or the
// error.
void ResourceLoader::OnUpdateInfoDownloaded(const std::shared_ptr<engine::HttpRequest>&, WWWErrorType,
                                            const DownloadInfo&) {
  IsUpdateInfoReady = true;
}
