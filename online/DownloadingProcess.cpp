// One download: its address, its request, when it counts as done and how it ended.
#include "online/DownloadingProcess.h"

#include <cmath>
#include <utility>

#include "engine/Clock.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {

// A finished request whose progress is this close to 1 holds the whole body.
constexpr float kWholeBody = 0.00001f;

// The match is case-sensitive and an empty extension leaves the name unchanged.
std::string WithExtension(const std::string& fileName, const std::string& extension) {
  return fileName.ends_with(extension) ? fileName : fileName + extension;
}

}  // namespace

DownloadingProcess::DownloadingProcess(DownloadInfo info) : _info(std::move(info)) {}

float DownloadingProcess::Now() { return static_cast<float>(engine::Time::RealTimeSinceStartup()); }

void DownloadingProcess::Work() {
  // Built once and reused, because URL() reads the clock for XMLData and JSONData, so a second
  // call could give a different address from the one logged.
  const std::string url = URL();
  engine::Log::Info(" 下載開始  Work() : " + url);
  _www = engine::Http::Get(url);
}

bool DownloadingProcess::IsDone() {
  // The finish time doubles as the done flag, so the answer stays true even after FreeWWWComponent
  // has dropped the request.
  if (_finishDownloadingTime > 0.0f) return true;
  if (_www == nullptr || !_www->Done()) return false;
  // Only a request without an error must show full progress; a failed one counts as done wherever
  // it stopped.
  if (_www->Error().empty() && std::fabs(_www->Progress() - 1.0f) > kWholeBody) return false;
  _finishDownloadingTime = Now();
  return true;
}

WWWErrorType DownloadingProcess::GetErrorType() {
  if (_www == nullptr) {
    _errorType = WWWErrorType::AccessFailed;
  } else if (_www->Error().empty()) {
    // The kind of failure is read from the error text, so "404" anywhere in it gives NotFound.
    _errorType = WWWErrorType::None;
  } else if (_www->Error().find("404") != std::string::npos ||
             _www->Error().find("Couldn't open file") != std::string::npos) {
    _errorType = WWWErrorType::NotFound;
  } else {
    _errorType = WWWErrorType::AccessFailed;
  }
  return _errorType;
}

void DownloadingProcess::NotifyCallers() {
  if (!_info.OnLoaded) {
    engine::Log::Error("Info.OnLoaded == null");
    return;
  }
  // Must run before FreeWWWComponent, or the callback gets a null request and AccessFailed. A
  // callback that keeps the shared pointer keeps the request alive after that release.
  _info.OnLoaded(_www, GetErrorType(), _info);
}

// Requests carry bytes only (a bundle is opened from its unpacked file later), so there is nothing to unload.
void DownloadingProcess::FreeWWWComponent() { _www.reset(); }

std::string DownloadingProcess::URL() const {
  // The parts are joined without a separator, so any slash between them must come from RootPath or
  // the kind's path.
  return (_info.Host ? _info.Host->RootPath : std::string()) + RelatedPath();
}

std::string DownloadingProcess::RelatedPath() const { return GetRelatedPath(_info.Type, _info.FileName); }

std::string DownloadingProcess::GetRelatedPath(ResourceFileKind type, const std::string& fileName) {
  const EnumResourceConfig config = EnumResourceConfig::Retrieve(type);
  std::string path = config.Path + WithExtension(fileName, config.Extension);
  if (type == ResourceFileKind::XMLData || type == ResourceFileKind::JSONData) {
    path += "?file=" + std::to_string(engine::Clock::NowTicks());
  }
  return path;
}

std::string DownloadingProcess::ExtFileName() const {
  return WithExtension(_info.FileName, EnumResourceConfig::Retrieve(_info.Type).Extension);
}

std::string DownloadingProcess::NoExtFileName() const {
  const size_t slash = _info.FileName.find_last_of("/\\");
  std::string name = slash == std::string::npos ? _info.FileName : _info.FileName.substr(slash + 1);
  // The folder is already cut off, so a dot in it does not count. Only the last extension goes:
  // "a.b.json" gives "a.b".
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// The added second keeps the value above zero even when the clock reads 0, which AlreadyWorked()
// relies on.
void DownloadingProcess::SetHandlingFlag() { _startDownloadingTime = Now() + 1.0f; }
