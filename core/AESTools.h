// The table file layout: a 32-byte key, a 16-byte initialisation vector, then the ciphertext of the JSON text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Corvane {

class AESTools {
 public:
  // The plaintext bytes of a whole table file; nothing, with the reason in error, for a file of 48 bytes or
  // less (logged: it holds no ciphertext) or one the cipher refuses (not logged; the caller decides).
  static std::optional<std::vector<uint8_t>> DecodeByAES(std::span<const uint8_t> iSource,
                                                         std::string* error = nullptr);
  // A table file for the plaintext, with a new random key and initialisation vector; nothing, with the reason
  // in error, for an empty plaintext.
  static std::optional<std::vector<uint8_t>> EncodeByAES(std::span<const uint8_t> iSource,
                                                         std::string* error = nullptr);

  // Bytes before the ciphertext: the key and the initialisation vector.
  static constexpr size_t kHeaderSize = 48;
};

}  // namespace Corvane
