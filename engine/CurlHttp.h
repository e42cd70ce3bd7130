// The real HTTP back end: libcurl's multi interface, moved on once a frame without waiting.
#pragma once

#include <memory>

#include "engine/HttpBackend.h"

namespace engine {

class CurlHttp : public HttpBackend {
 public:
  CurlHttp();
  // Aborts the transfers still running; their requests end with an error.
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  // Sets up the transfer (http and https only, TLS peers verified) and adds it to the multi handle.
  void Start(std::shared_ptr<HttpRequest> request) override;
  // Runs every transfer as far as it goes without blocking and finishes the completed ones.
  void Step() override;
  // Number of transfers under way.
  size_t Pending() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
