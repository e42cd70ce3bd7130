// The backup notice: its announcement text, the backup update record and the download run from the backup host.
#include "online/UI_BackupServer.h"

#include "core/DataUtility.h"
#include "core/GameMain.h"
#include "core/TransformUtil.h"
#include "core/UI_Common.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "online/ContentDownload.h"
#include "online/CorutineInstance.h"
#include "online/UI_Login.h"

namespace {

// Runs the content update from the backup host while its notice is on screen. Show fills in the
// text and starts CheckUpdateInfo, which fetches the backup update record and passes it to
// WaitingLoading for the download itself. The close button is hidden while a run is under way and
// comes back when the record cannot be had or the run has ended. runActive_ marks a run, so that a
// second press is ignored and OnDestroy knows whether to hide the busy indicator.
constexpr const char* kBackupFolder = "quillmarch/BackupService/";

// The title whose loaders take the backup tables; none once it is gone or going.
UI_Login* LiveTitle() {
  UI_Login* title = UI_Login::Inst;
  return title != nullptr && !title->GetNode()->IsDestroyed() ? title : nullptr;
}

}  // namespace

void UI_BackupServer::Awake() {
  _content = Find("Content");
  _download = Find("Download");
  _close = Find("Close");
  if (_content == nullptr || _download == nullptr || _close == nullptr) {
    engine::Log::Error("UI_BackupServer: the notice template lacks a child the notice uses");
  }
}

void UI_BackupServer::OnDestroy() {
  // The flag is still set here only if WaitingLoading did not get to its last line, which comes
  // after its own hiding of the indicator.
  if (runActive_ && UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoadingFlower(false);
}

void UI_BackupServer::Show(const std::optional<AnnounceInfo>& info) {
  if (!info) {
    Close();
    return;
  }
  GetNode()->SetActive(true);
  TransformUtil::SetLabel(_content, info->Content);
  TransformUtil::SetActive(_close, false);
  StartRoutine(CheckUpdateInfo());
}

void UI_BackupServer::SendCheckUpdateInfo() {
  if (runActive_) return;
  StartRoutine(CheckUpdateInfo());
}

void UI_BackupServer::Close() { GetNode()->Destroy(); }

std::string UI_BackupServer::GetAssetBundleWWWPath() {
  return CorutineInstance::BackupService() + kBackupFolder + "AssetBundlesLZMA_Android/";
}

engine::Routine UI_BackupServer::CheckUpdateInfo() {
  auto request = engine::Http::Get(CorutineInstance::BackupService() + kBackupFolder + "update_info.xml" +
                                   CorutineInstance::RandomUrlParam());
  co_await engine::Wait(request);
  engine::Log::Info("BackupServer -- " + request->Text());
  std::optional<UpdateInfo> info;
  // A request error, like a text that cannot be read as a record, leaves info empty, and the
  // notice then only offers its close button.
  if (request->Error().empty()) info = DataUtility::XMLDeserializeObject<UpdateInfo>(request->Text(), "UpdateInfo");
  if (!info) {
    TransformUtil::SetActive(_close, true);
    co_return;
  }
  engine::Routine run = WaitingLoading(std::move(*info));
  co_await std::move(run);
}

engine::Routine UI_BackupServer::WaitingLoading(UpdateInfo updateInfo) {
  runActive_ = true;
  TransformUtil::SetActive(_close, false);
  // Arguments are named locals: temporaries inside a co_await expression are not safe with this compiler.
  ContentDownload::Sources sources;
  sources.tables = CorutineInstance::BackupService() + kBackupFolder + "JsonAes/";
  sources.bundles = GetAssetBundleWWWPath();
  // The title is looked up at each call instead of being held, since it may be destroyed while
  // this run goes on.
  ContentDownload::TitleSource title = [] { return LiveTitle(); };
  engine::Routine run = ContentDownload::Run(std::move(updateInfo), std::move(sources), _download, std::move(title));
  co_await std::move(run);
  if (GameMain::Inst != nullptr) GameMain::Inst->Save();
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoadingFlower(false);
  TransformUtil::SetActive(_download, false);
  TransformUtil::SetActive(_close, true);
  // Cleared last, so the retry button works again only after the panel and the indicator are put
  // away.
  runActive_ = false;
}

void UI_BackupServer::Register() {
  engine::Templates::RegisterComponent<UI_BackupServer>("UI_BackupServer", {
      {"SendCheckUpdateInfo", &UI_BackupServer::SendCheckUpdateInfo},
      {"Close", &UI_BackupServer::Close},
  });
}
