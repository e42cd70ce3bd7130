// The content update run: the download decision, then the tables and the bundles, one request at a time.
#include "online/ContentDownload.h"

#include <span>

#include "core/EnumClassValue.h"
#include "core/GameMain.h"
#include "engine/DataFolder.h"
#include "engine/Http.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Slider.h"
#include "online/AssetBundle.h"
#include "online/AssetManager.h"
#include "online/UI_Login.h"

namespace {

// Downloads carry "?p=" and a number 0..998 against caches.
constexpr int kCacheBusterRange = 999;
// These have to match the folders in which AssetManager::BundlePath and BufferPath place their
// files, because Run creates these and then writes through those methods.
constexpr const char* kBundleFolder = "AssetBundles";
constexpr const char* kBufferFolder = "AssetBundles/Temp";

// A local version 5 satisfies a server version 5 or 4 but not 6; a name without a local record is
// never up to date.
bool UpToDate(const OrderedMap<std::string, UpdateFileInfo>& record, const UpdateFileInfo& entry) {
  const UpdateFileInfo* local = record.Find(entry.FileName);
  return local != nullptr && local->VersionNum >= entry.VersionNum;
}

std::string CacheBuster() { return "?p=" + std::to_string(engine::Random::Range(0, kCacheBusterRange)); }

// Each part of the panel is optional: a missing label or slider is passed over and the other one
// still updates.
void ShowProgress(engine::Node* panel, const std::string& what, size_t done, size_t total) {
  if (panel == nullptr) return;
  if (engine::Node* text = panel->Find("Text")) {
    if (auto* label = text->GetComponent<engine::Label>()) {
      label->SetText(what + "  " + std::to_string(done) + "/" + std::to_string(total));
    }
  }
  if (engine::Node* progress = panel->Find("progress")) {
    if (auto* slider = progress->GetComponent<engine::Slider>()) {
      // With 3 of 4 done the slider gets 0.25 * 3 = 0.75. The zero case avoids a division by zero.
      slider->SetValue(total == 0 ? 0.0f : (1.0f / static_cast<float>(total)) * static_cast<float>(done));
    }
  }
}

void StartList(engine::Node* panel, const std::string& what, size_t total) {
  // An empty list leaves the panel as it is, so a run with nothing to fetch does not open it.
  if (total == 0) return;
  if (panel != nullptr) panel->SetActive(true);
  ShowProgress(panel, what, 0, total);
}

}  // namespace

bool ContentDownload::IsTableName(std::string_view name) {
  // None is the lookup's answer for a name without a table, so it must not count as one.
  return !name.empty() && EnumClassValue::GetEnumDataTables(name) != EnumDataTables::None;
}

std::string ContentDownload::TableFilePath(std::string_view name) { return std::string(name) + ".bytes"; }

// Only sorts entries and fetches nothing. An up-to-date table still goes into a list because Run
// has to load it, while an up-to-date bundle that is on disk goes into none, since AssetManager
// opens bundles on demand.
ContentDownload::Plan ContentDownload::Decide(const UpdateInfo& info,
                                              const OrderedMap<std::string, UpdateFileInfo>& fileDatas,
                                              const OrderedMap<std::string, UpdateFileInfo>& assetDatas) {
  Plan plan;
  for (const UpdateFileInfo& entry : info.AssetDatas) {
    // The check has to come before BundlePath below, which builds a path from whatever name it is
    // given.
    if (!AssetManager::IsBundleName(entry.FileName)) {
      engine::Log::Error("update record: \"" + entry.FileName + "\" is not a bundle name; skipped");
      continue;
    }
    if (!UpToDate(assetDatas, entry)) {
      engine::Log::Info("[AssetBundle發現更新] " + entry.FileName + " Version:" + std::to_string(entry.VersionNum));
      plan.bundles.push_back(entry);
    } else if (!engine::DataFolder::Exists(AssetManager::BundlePath(entry.FileName))) {
      engine::Log::Info("[AssetBundle]檔案遺失..加入下載:" + entry.FileName);
      plan.bundles.push_back(entry);
    }
  }
  for (const UpdateFileInfo& entry : info.Datas) {
    if (!IsTableName(entry.FileName)) {
      engine::Log::Error("update record: \"" + entry.FileName + "\" is not a table name; skipped");
      continue;
    }
    // With server version 7, a local version 6 means a download without a look at the disk. A
    // local 7 is loaded from its file if that exists and downloaded if it does not.
    if (!UpToDate(fileDatas, entry)) {
      engine::Log::Info("發現更新AAA " + entry.FileName + " Version:" + std::to_string(entry.VersionNum));
      plan.tables.push_back(entry);
    } else if (engine::DataFolder::Exists(TableFilePath(entry.FileName))) {
      plan.localTables.push_back(entry);
    } else {
      engine::Log::Info("檔案遺失..加入下載:" + entry.FileName);
      plan.tables.push_back(entry);
    }
  }
  return plan;
}

// Works in three passes: local tables, downloaded tables, downloaded bundles. The arguments are
// held by value because the routine suspends at each download, long after the caller's own copies
// may have gone.
engine::Routine ContentDownload::Run(UpdateInfo info, Sources sources, engine::Node* panel, TitleSource title) {
  engine::Log::Info("--- 從server端載入Data ---");
  if (GameMain::Inst == nullptr) {
    engine::Log::Error("content update without a game; nothing downloaded");
    co_return;
  }
  engine::DataFolder::CreateDirectory(kBufferFolder);
  engine::DataFolder::CreateDirectory(kBundleFolder);
  // The plan is settled once here; versions recorded later in the run do not change it.
  const Plan plan = Decide(info, GameMain::Inst->FileDatas, GameMain::Inst->AssetDatas);
  for (const UpdateFileInfo& entry : plan.localTables) {
    // The title is asked for again for each table, and no pointer to it is kept across a wait.
    UI_Login* loader = title();
    if (loader == nullptr) co_return;
    const std::string path = TableFilePath(entry.FileName);
    loader->DecryptedDataFromFile(entry.FileName, path);
  }

  StartList(panel, "Download Data...", plan.tables.size());
  size_t done = 0;
  for (const UpdateFileInfo& entry : plan.tables) {
    engine::Log::Info("發現更新 " + entry.FileName + " Version:" + std::to_string(entry.VersionNum));
    auto request = engine::Http::Get(sources.tables + entry.FileName + ".bytes" + CacheBuster());
    co_await engine::Wait(request);
    if (!request->Error().empty()) {
      engine::Log::Warning("download of table " + entry.FileName + " failed: " + request->Error());
      // One failed table does not end the run. It is not counted either, so with 1 failure in 4
      // the display ends at 3/4, and its unrecorded version brings it back in the next plan.
      continue;
    }
    UI_Login* loader = title();
    // The title is gone: the running game keeps the tables it started with.
    if (loader == nullptr || GameMain::Inst == nullptr) {
      engine::Log::Info("content update stopped: the title has closed");
      co_return;
    }
    // The table is loaded from memory before it is stored, so it takes effect even when the write
    // fails. The file keeps the bytes as downloaded, the form DecryptedDataFromFile is given in a
    // later run.
    loader->DecryptedDataFromByte(entry.FileName, request->Bytes());
    ShowProgress(panel, "Download Data...", ++done, plan.tables.size());
    // The version is recorded only once its file is in place, so a failed write is fetched again next time.
    if (engine::DataFolder::Write(TableFilePath(entry.FileName), std::span<const uint8_t>(request->Bytes()))) {
      GameMain::Inst->UpdateDataInfo(entry);
    } else {
      engine::Log::Error("downloaded table " + entry.FileName + " could not be stored; its version is not recorded");
    }
  }

  StartList(panel, "Load Assets...", plan.bundles.size());
  done = 0;
  for (const UpdateFileInfo& entry : plan.bundles) {
    auto request = engine::Http::Get(sources.bundles + entry.FileName + AssetBundle::kExtension + CacheBuster());
    co_await engine::Wait(request);
    if (!request->Error().empty()) {
      engine::Log::Warning("download of bundle " + entry.FileName + " failed: " + request->Error());
      continue;
    }
    if (title() == nullptr || GameMain::Inst == nullptr) {
      engine::Log::Info("content update stopped: the title has closed");
      co_return;
    }
    // Counts finished downloads; the unpacking that follows may still fail.
    ShowProgress(panel, "Load Assets...", ++done, plan.bundles.size());
    const std::string buffer = AssetManager::BufferPath(entry.FileName);
    // The order matters: the buffer must be written before it can be unpacked, and the version is
    // recorded only when both steps succeed.
    if (engine::DataFolder::Write(buffer, std::span<const uint8_t>(request->Bytes())) &&
        AssetManager::DecompressFileLZMA(buffer, AssetManager::BundlePath(entry.FileName))) {
      GameMain::Inst->UpdateAssetDataInfo(entry);
    } else {
      engine::Log::Error("bundle " + entry.FileName + " was not unpacked; its version is not recorded");
    }
    // Runs after success and failure alike, so no buffer is left for the next run.
    engine::DataFolder::Delete(buffer);
  }
}
