// The engine's HTTP client: GET and form POST requests, moved on once a frame by Step.
#pragma once

#include <memory>
#include <string>

#include "engine/HttpBackend.h"
#include "engine/HttpRequest.h"
#include "engine/Routine.h"

namespace engine {

class Http {
 public:
  // Starts a GET; the returned request fills in during later Steps.
  static std::shared_ptr<HttpRequest> Get(std::string url);
  // Starts a POST of the fields, in order, as an application/x-www-form-urlencoded form.
  static std::shared_ptr<HttpRequest> PostForm(std::string url, HttpFields fields);
  // Moves every request on without waiting; the frame loop calls it once a frame.
  static void Step();

  // Time limit of each later request as a whole, in seconds (30 at start).
  static void SetTimeoutSeconds(float seconds);
  // The time limit given to new requests, in seconds.
  static float TimeoutSeconds();
  // Time limit of connecting for each later request, in seconds (10 at start).
  static void SetConnectTimeoutSeconds(float seconds);
  // The connect time limit given to new requests, in seconds.
  static float ConnectTimeoutSeconds();

  // Replaces the back end; requests still running on the old one end with an error. Null puts
  // back the libcurl back end.
  static void SetBackend(std::unique_ptr<HttpBackend> backend);

 private:
  static std::shared_ptr<HttpRequest> Start(std::shared_ptr<HttpRequest> request);
};

// Awaited in a routine (`co_await engine::Wait(request)`): continues once the request is done, at
// once when it already is or when there is no request.
RoutineWait Wait(std::shared_ptr<HttpRequest> request);

}  // namespace engine
