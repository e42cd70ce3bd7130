// libcurl transfers of the engine's HTTP requests, one easy handle each inside one multi handle.
#include "engine/CurlHttp.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {

// Protocols a request may use, also after a redirect: no file:, ftp: or others.
constexpr const char* kProtocols = "http,https";
constexpr long kMaxRedirects = 10;

struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::shared_ptr<HttpRequest> request;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Seconds to the milliseconds curl takes, saturated; at least 1 ms, since 0 would mean no limit.
long Milliseconds(float seconds) {
  const double ms = std::round(static_cast<double>(seconds) * 1000.0);
  constexpr double kMax = static_cast<double>(std::numeric_limits<int32_t>::max());
  if (!(ms >= 1.0)) return 1;
  if (ms >= kMax) return static_cast<long>(kMax);
  return static_cast<long>(ms);
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  static_cast<HttpRequest*>(user)->AppendBytes(data, size * count);
  return size * count;
}

int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t, curl_off_t) {
  if (downloadTotal > 0) {
    static_cast<HttpRequest*>(user)->SetProgress(static_cast<float>(
        static_cast<double>(downloadNow) / static_cast<double>(downloadTotal)));
  }
  return 0;
}

std::string TransportError(CURLcode code, const char* detail) {
  std::string text = curl_easy_strerror(code);
  if (detail[0] != '\0') {
    text += ": ";
    text += detail;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  }
  return text;
}

// Applies every option of one request; false when libcurl refused one.
bool Configure(Transfer& transfer) {
  CURL* easy = transfer.easy;
  HttpRequest* request = transfer.request.get();
  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    if (curl_easy_setopt(easy, option, value) != CURLE_OK) ok = false;
  };
  set(CURLOPT_URL, request->Url().c_str());
  set(CURLOPT_PROTOCOLS_STR, kProtocols);
  set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  // Time-outs must not raise signals: the game shares its one thread with the transfers.
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_TIMEOUT_MS, Milliseconds(request->TimeoutSeconds()));
  set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request->ConnectTimeoutSeconds()));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
  set(CURLOPT_WRITEFUNCTION, &OnWrite);
  set(CURLOPT_WRITEDATA, static_cast<void*>(request));
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(request));
  if (request->Method() == HttpMethod::Post) {
    // The request owns its body and outlives the transfer, so curl need not copy it.
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->Body().size()));
    set(CURLOPT_POSTFIELDS, request->Body().c_str());
    // Without this, curl holds a large form back for up to a second waiting for "100 Continue".
    transfer.headers = curl_slist_append(nullptr, "Expect:");
    if (transfer.headers == nullptr) ok = false;
    set(CURLOPT_HTTPHEADER, transfer.headers);
  }
  return ok;
}

void Release(CURLM* multi, Transfer& transfer) {
  curl_multi_remove_handle(multi, transfer.easy);
  curl_easy_cleanup(transfer.easy);
  curl_slist_free_all(transfer.headers);
}

}  // namespace

struct CurlHttp::State {
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
};

CurlHttp::CurlHttp() : state_(std::make_unique<State>()) {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("Http: libcurl failed to start");
  state_->multi = curl_multi_init();
  if (state_->multi == nullptr) Log::Error("Http: libcurl could not create its transfer set");
}

CurlHttp::~CurlHttp() {
  for (auto& [easy, transfer] : state_->transfers) {
    Release(state_->multi, *transfer);
    transfer->request->Finish(0, "Request cancelled");
  }
  state_->transfers.clear();
  if (state_->multi != nullptr) curl_multi_cleanup(state_->multi);
  curl_global_cleanup();
}

void CurlHttp::Start(std::shared_ptr<HttpRequest> request) {
  if (state_->multi == nullptr) {
    request->Finish(0, "HTTP client unavailable");
    return;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->easy = curl_easy_init();
  if (transfer->easy == nullptr) {
    Log::Error("Http: libcurl could not create a transfer");
    transfer->request->Finish(0, "HTTP client unavailable");
    return;
  }
  if (!Configure(*transfer) || curl_multi_add_handle(state_->multi, transfer->easy) != CURLM_OK) {
    Log::Error("Http: libcurl refused the request to " + transfer->request->Url());
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
    transfer->request->Finish(0, "Request could not be set up");
    return;
  }
  CURL* easy = transfer->easy;
  state_->transfers.emplace(easy, std::move(transfer));
}

void CurlHttp::Step() {
  if (state_->transfers.empty()) return;
  int running = 0;
  const CURLMcode code = curl_multi_perform(state_->multi, &running);
  if (code != CURLM_OK) Log::Error(std::string("Http: ") + curl_multi_strerror(code));
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message belongs to the handle and is gone once the handle is removed.
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    auto it = state_->transfers.find(easy);
    if (it == state_->transfers.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    state_->transfers.erase(it);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const std::string error = result == CURLE_OK ? "" : TransportError(result, transfer->errorBuffer);
    Release(state_->multi, *transfer);
    transfer->request->Finish(static_cast<int>(status), error);
  }
}

size_t CurlHttp::Pending() const { return state_->transfers.size(); }

}  // namespace engine
