// The cipher work of the table files on byte arrays and texts: AES with a 32-byte key, CBC mode, PKCS#7 padding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Cryptography {

class AES {
 public:
  // The plaintext of iCipherText; nothing, with the reason in error, for an empty argument (named in the error)
  // or a cipher failure (bad length, bad padding, a key that is not 32 bytes). Nothing is logged.
  static std::optional<std::vector<uint8_t>> DecryptBytesToBytes(std::span<const uint8_t> iCipherText,
                                                                 std::span<const uint8_t> iKey,
                                                                 std::span<const uint8_t> iIV,
                                                                 std::string* error = nullptr);
  // The ciphertext of iPlainText, 16 x (n / 16 + 1) bytes; nothing, with the reason in error, for an empty
  // argument or a key or IV of the wrong size.
  static std::optional<std::vector<uint8_t>> EncryptBytesToBytes(std::span<const uint8_t> iPlainText,
                                                                 std::span<const uint8_t> iKey,
                                                                 std::span<const uint8_t> iIV,
                                                                 std::string* error = nullptr);
  // The plaintext of iCipherText read as UTF-8 text; nothing as DecryptBytesToBytes.
  static std::optional<std::string> DecryptBytesToString(std::span<const uint8_t> iCipherText,
                                                         std::span<const uint8_t> iKey, std::span<const uint8_t> iIV,
                                                         std::string* error = nullptr);
  // The ciphertext of the text's UTF-8 bytes; nothing as EncryptBytesToBytes.
  static std::optional<std::vector<uint8_t>> EncryptStringToBytes(std::string_view iPlainText,
                                                                  std::span<const uint8_t> iKey,
                                                                  std::span<const uint8_t> iIV,
                                                                  std::string* error = nullptr);
  // Fills every byte of the key with a random value from 0 to 255.
  static void GenerateKey(std::span<uint8_t> iKey);
  // Fills every byte of the initialisation vector with a random value from 0 to 255.
  static void GenerateIV(std::span<uint8_t> iIV);

  static constexpr size_t kKeySize = 32;
  static constexpr size_t kIvSize = 16;
};

}  // namespace Corvane::Cryptography
