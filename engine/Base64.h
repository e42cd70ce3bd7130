// Base64 in the standard alphabet with "=" padding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
 public:
  // The padded text of the bytes.
  static std::string Encode(std::span<const uint8_t> bytes);
  // The bytes of the text, whitespace skipped; nothing for a character outside the alphabet, misplaced padding or a
  // length that is not a multiple of four.
  static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace engine
