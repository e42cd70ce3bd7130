// UTF-16 little-endian text to UTF-8 and back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Utf16 {
 public:
  // The UTF-8 form of UTF-16LE bytes, a leading byte-order mark dropped; nothing for an odd length or an
  // unpaired surrogate.
  static std::optional<std::string> LeToUtf8(std::span<const uint8_t> bytes);
  // The UTF-16LE bytes (no byte-order mark) of UTF-8 text; each malformed UTF-8 byte becomes U+FFFD.
  static std::vector<uint8_t> Utf8ToLe(std::string_view text);
};

}  // namespace engine
