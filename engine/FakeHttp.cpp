// Scripted replies served a set number of Steps after each request, and the log of requests.
#include "engine/FakeHttp.h"

#include <utility>
#include <vector>

namespace engine {

// A script is looked up and copied when its request starts, so later Reply calls do not alter
// requests already queued. Step counts the queued entries down and finishes those due, and
// destruction finishes the rest with status 0.
FakeHttp::~FakeHttp() {
  for (auto& waiting : waiting_) waiting.request->Finish(0, "Request cancelled");
}

void FakeHttp::Reply(std::string url, int status, std::string body, int delaySteps) {
  exact_[std::move(url)] = Script{status, std::move(body), delaySteps};
}

void FakeHttp::ReplyPrefix(std::string prefix, int status, std::string body, int delaySteps) {
  prefixes_[std::move(prefix)] = Script{status, std::move(body), delaySteps};
}

// For "/a/b/c" with prefixes "/a" and "/a/b", the second wins. The null test lets an empty prefix
// match too, as a fallback for every address.
const FakeHttp::Script* FakeHttp::Find(const std::string& url) const {
  if (auto it = exact_.find(url); it != exact_.end()) return &it->second;
  const Script* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [prefix, script] : prefixes_) {
    if (url.starts_with(prefix) && (best == nullptr || prefix.size() > bestLength)) {
      best = &script;
      bestLength = prefix.size();
    }
  }
  return best;
}

void FakeHttp::Start(std::shared_ptr<HttpRequest> request) {
  calls_.push_back({request->Method(), request->Url(), request->Fields(), request->Body()});
  std::optional<Script> script;
  if (const Script* found = Find(request->Url())) script = *found;
  const int delay = script ? script->delaySteps : 0;
  waiting_.push_back({std::move(request), std::move(script), delay});
}

void FakeHttp::Step() {
  std::erase_if(waiting_, [](Waiting& waiting) {
    // Compares before decrementing: a delay of 2 is passed over at 2 and at 1, then finished on
    // the third Step.
    if (waiting.stepsLeft-- > 0) return false;
    if (!waiting.script) {
      waiting.request->Finish(0, kRefused);
    } else {
      const std::string& body = waiting.script->body;
      waiting.request->AppendBytes(body.data(), body.size());
      waiting.request->Finish(waiting.script->status, "");
    }
    return true;
  });
}

}  // namespace engine
