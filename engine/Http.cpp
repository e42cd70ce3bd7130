// Requests are checked and handed to the current back end (libcurl unless a test set another); routines wait on them.
#include "engine/Http.h"

#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/CurlHttp.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr float kDefaultTimeoutSeconds = 30.0f;
constexpr float kDefaultConnectTimeoutSeconds = 10.0f;

struct HttpState {
  // Null until a request is started or SetBackend supplies one.
  std::unique_ptr<HttpBackend> backend;
  float timeoutSeconds = kDefaultTimeoutSeconds;
  float connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
};

HttpState& State() {
  static HttpState state;
  return state;
}

HttpBackend& Backend() {
  HttpState& state = State();
  // Built on demand, both for the first request and for the next one after SetBackend(nullptr).
  if (!state.backend) state.backend = std::make_unique<CurlHttp>();
  return *state.backend;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must be given in lower case. The cast matters
    // because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool IsWebAddress(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// NaN and infinity fail isfinite, so neither can become a limit.
bool IsValidLimit(float seconds) { return std::isfinite(seconds) && seconds > 0.0f; }

}  // namespace

std::shared_ptr<HttpRequest> Http::Get(std::string url) {
  return Start(std::make_shared<HttpRequest>(HttpMethod::Get, std::move(url)));
}

std::shared_ptr<HttpRequest> Http::PostForm(std::string url, HttpFields fields) {
  return Start(std::make_shared<HttpRequest>(HttpMethod::Post, std::move(url), std::move(fields)));
}

std::shared_ptr<HttpRequest> Http::Start(std::shared_ptr<HttpRequest> request) {
  if (!IsWebAddress(request->Url())) {
    Log::Error("Http: only http and https addresses are fetched, not " + request->Url());
    // A refused request comes back already done, with status 0 and an error, so callers and Wait
    // handle it like any other failure. It never reaches the back end.
    request->Finish(0, "Unsupported address (http and https only)");
    return request;
  }
  const HttpState& state = State();
  // The limits must be in place before the back end starts the request. They are copied into it,
  // so later setter calls affect only later requests.
  request->SetTimeouts(state.timeoutSeconds, state.connectTimeoutSeconds);
  Backend().Start(request);
  return request;
}

void Http::Step() {
  // Tests the pointer instead of calling Backend(), so a game that sends no requests never builds
  // the libcurl client here.
  if (State().backend) State().backend->Step();
}

void Http::SetTimeoutSeconds(float seconds) {
  if (!IsValidLimit(seconds)) {
    Log::Error("Http: time-out must be a positive number of seconds, got " + std::to_string(seconds));
    return;
  }
  State().timeoutSeconds = seconds;
}

float Http::TimeoutSeconds() { return State().timeoutSeconds; }

void Http::SetConnectTimeoutSeconds(float seconds) {
  if (!IsValidLimit(seconds)) {
    Log::Error("Http: connect time-out must be a positive number of seconds, got " +
               std::to_string(seconds));
    return;
  }
  State().connectTimeoutSeconds = seconds;
}

float Http::ConnectTimeoutSeconds() { return State().connectTimeoutSeconds; }

// The old back end is destroyed by the assignment; the two time limits stay as they were set.
void Http::SetBackend(std::unique_ptr<HttpBackend> backend) { State().backend = std::move(backend); }

RoutineWait Wait(std::shared_ptr<HttpRequest> request) {
  // The condition holds its own shared_ptr, so the request stays alive while a routine waits even
  // if the caller has dropped it.
  return WaitUntil([request = std::move(request)] { return !request || request->Done(); });
}

}  // namespace engine
