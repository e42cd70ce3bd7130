// AES-256 in CBC mode with PKCS#7 padding, the cipher of the data-table files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Aes {
 public:
  // The plaintext of the ciphertext, or nothing (with the reason in error) for a key that is not 32 bytes, an
  // IV that is not 16, a ciphertext that is empty or not whole blocks, or bad padding. Nothing is logged.
  static std::optional<std::vector<uint8_t>> DecryptCbc(std::span<const uint8_t> key32, std::span<const uint8_t> iv16,
                                                        std::span<const uint8_t> cipher, std::string* error = nullptr);
  // The ciphertext of the plaintext, 16 * (n / 16 + 1) bytes; empty (logged) for a key
  // or IV of the wrong size or a plaintext of 2 GB or more.
  static std::vector<uint8_t> EncryptCbc(std::span<const uint8_t> key32, std::span<const uint8_t> iv16,
                                         std::span<const uint8_t> plain);
};

}  // namespace engine
