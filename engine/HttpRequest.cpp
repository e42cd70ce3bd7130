// Form encoding and the reply bookkeeping of one HTTP exchange.
#include "engine/HttpRequest.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Plain ASCII ranges keep the answer independent of the locale, and every byte of a multi-byte
// UTF-8 character gets escaped.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

HttpRequest::HttpRequest(HttpMethod method, std::string url, HttpFields fields)
    : method_(method), url_(std::move(url)), fields_(std::move(fields)) {
  // Only a POST uses its fields this way; for a GET they are neither encoded nor added to the
  // address.
  if (method_ == HttpMethod::Post) body_ = EncodeForm(fields_);
}

const std::string& HttpRequest::Text() const {
  // Bytes are only ever appended, so a size match means the copy is current.
  if (text_.size() != bytes_.size()) text_.assign(bytes_.begin(), bytes_.end());
  // The reference points into this object, so its contents change when a later call finds more
  // bytes.
  return text_;
}

void HttpRequest::SetTimeouts(float seconds, float connectSeconds) {
  timeoutSeconds_ = seconds;
  connectTimeoutSeconds_ = connectSeconds;
}

void HttpRequest::AppendBytes(const void* data, size_t size) {
  // The body is frozen once done. A size of 0 leaves before the data pointer is used.
  if (done_ || size == 0) return;
  const auto* begin = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), begin, begin + size);
}

void HttpRequest::SetProgress(float progress) {
  // NaN has to be stopped here, because clamp's comparisons are all false for it and would let it
  // through.
  if (done_ || std::isnan(progress)) return;
  progress_ = std::clamp(progress, 0.0f, 1.0f);
}

void HttpRequest::Finish(int status, std::string transportError) {
  // The first result stands; later calls change nothing.
  if (done_) return;
  status_ = status;
  // A transport error wins over the status, so even a 200 with an error text counts as a failure.
  if (!transportError.empty()) {
    error_ = std::move(transportError);
  } else if (status < 200 || status > 299) {
    error_ = "HTTP " + std::to_string(status);
  }
  progress_ = 1.0f;
  done_ = true;
}

std::string HttpRequest::EncodeForm(const HttpFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Every pair adds at least "=", so out is empty only before the first pair.
    if (!out.empty()) out += '&';
    out += EncodeFormComponent(name);
    out += '=';
    out += EncodeFormComponent(value);
  }
  return out;
}

std::string HttpRequest::EncodeFormComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      // The high half of the byte comes first: 0xC3 becomes "%C3".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace engine
