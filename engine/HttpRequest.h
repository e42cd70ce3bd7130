// One HTTP exchange: what was asked (method, address, form) and, as it arrives, the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

// Form fields in the order they are sent.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

class HttpRequest {
 public:
  // A request not yet started; a POST encodes its fields into the body here.
  HttpRequest(HttpMethod method, std::string url, HttpFields fields = {});

  // Whether the exchange has ended, with a reply or with an error.
  bool Done() const { return done_; }
  // Why the exchange failed ("HTTP 404", a transport failure); empty on success.
  const std::string& Error() const { return error_; }
  // HTTP status of the reply, 0 when no reply came.
  int Status() const { return status_; }
  // The reply body received so far, as UTF-8 text.
  const std::string& Text() const;
  // The reply body received so far, as bytes.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // Share of the reply body received, 0..1, from the announced size; 1 once done.
  float Progress() const { return progress_; }
  // The address as it was asked for.
  const std::string& Url() const { return url_; }
  // GET or POST.
  HttpMethod Method() const { return method_; }
  // The form fields of a POST, in order.
  const HttpFields& Fields() const { return fields_; }
  // The encoded form of a POST (application/x-www-form-urlencoded); empty for a GET.
  const std::string& Body() const { return body_; }

  // Time limit of the whole exchange, in seconds, read by the back end.
  float TimeoutSeconds() const { return timeoutSeconds_; }
  // Time limit of connecting, in seconds, read by the back end.
  float ConnectTimeoutSeconds() const { return connectTimeoutSeconds_; }
  // Sets both time limits; the back end reads them when the request starts.
  void SetTimeouts(float seconds, float connectSeconds);

  // Back ends: appends received body bytes.
  void AppendBytes(const void* data, size_t size);
  // Back ends: records the share of the body received, clamped to 0..1.
  void SetProgress(float progress);
  // Back ends: ends the exchange once; a non-empty transport error or a non-2xx status makes it a failure.
  void Finish(int status, std::string transportError);

  // Encodes fields as name=value pairs joined by "&": unreserved characters kept, space as "+",
  // every other byte as %XX.
  static std::string EncodeForm(const HttpFields& fields);
  // Encodes one name or value the way EncodeForm does.
  static std::string EncodeFormComponent(std::string_view text);

 private:
  HttpMethod method_;
  std::string url_;
  HttpFields fields_;
  std::string body_;
  float timeoutSeconds_ = 30.0f;
  float connectTimeoutSeconds_ = 10.0f;
  bool done_ = false;
  std::string error_;
  int status_ = 0;
  std::vector<uint8_t> bytes_;
  // Text() is asked for far less often than bytes arrive, so the text copy is made on demand.
  mutable std::string text_;
  float progress_ = 0.0f;
};

}  // namespace engine
