// A scripted HTTP back end for tests: replies chosen by address, every request recorded.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/HttpBackend.h"

namespace engine {

// One request as the fake saw it.
struct FakeHttpCall {
  HttpMethod method;
  std::string url;
  HttpFields fields;
  std::string body;
};

class FakeHttp : public HttpBackend {
 public:
  // Text of the error that an unscripted address gets, as if nothing listened there.
  static constexpr const char* kRefused = "Couldn't connect to server";

  // Fails every request still waiting, so that nobody waits for a reply that will never come.
  ~FakeHttp() override;

  // Answers every later request to exactly this address with this status and body, after
  // delaySteps further Steps (0: at the first Step after the request).
  void Reply(std::string url, int status, std::string body, int delaySteps = 0);
  // Answers every later request whose address starts with prefix; an exact reply wins over
  // prefixes, and the longest matching prefix wins among them.
  void ReplyPrefix(std::string prefix, int status, std::string body, int delaySteps = 0);

  // Records the request and queues the reply scripted for its address (refused when none is).
  void Start(std::shared_ptr<HttpRequest> request) override;
  // Counts down every queued reply and finishes the requests whose reply is due.
  void Step() override;

  // Every request started, oldest first.
  const std::vector<FakeHttpCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Number of requests still waiting for their reply.
  size_t Pending() const { return waiting_.size(); }

 private:
  struct Script {
    int status = 0;
    std::string body;
    int delaySteps = 0;
  };
  struct Waiting {
    std::shared_ptr<HttpRequest> request;
    std::optional<Script> script;  // empty: unscripted, answered as refused
    int stepsLeft;
  };

  const Script* Find(const std::string& url) const;

  std::map<std::string, Script> exact_;
  std::map<std::string, Script> prefixes_;
  std::vector<Waiting> waiting_;
  std::vector<FakeHttpCall> calls_;
};

}  // namespace engine
