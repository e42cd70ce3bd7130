// The interface that carries HTTP requests: the libcurl client in the game, a scripted fake in tests.
#pragma once

#include <memory>

#include "engine/HttpRequest.h"

namespace engine {

class HttpBackend {
 public:
  virtual ~HttpBackend() = default;
  // Takes a new request under way; its reply arrives during later Steps, never inside Start.
  virtual void Start(std::shared_ptr<HttpRequest> request) = 0;
  // Moves every request on without waiting and finishes those whose reply is complete.
  virtual void Step() = 0;
};

}  // namespace engine
