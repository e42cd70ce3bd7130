// Reading and writing the enciphered table files.
#include "core/AESTools.h"

#include "core/AES.h"
#include "engine/Log.h"

namespace Corvane {

using Cryptography::AES;

// Splits a table file into key, IV and ciphertext to decipher it, and builds such a file from
// plaintext. Both directions rely on the same order: bytes 0 to 31 key, 32 to 47 IV, ciphertext
// from 48. The size check comes first because the subspans need a full header.
std::optional<std::vector<uint8_t>> AESTools::DecodeByAES(std::span<const uint8_t> iSource, std::string* error) {
  if (iSource.size() <= kHeaderSize) {
    std::string reason = "table file of " + std::to_string(iSource.size()) +
                         " bytes holds no ciphertext (iCipherText)";
    engine::Log::Error(reason);
    if (error) *error = reason;
    return std::nullopt;
  }
  return AES::DecryptBytesToBytes(iSource.subspan(kHeaderSize), iSource.subspan(0, AES::kKeySize),
                                  iSource.subspan(AES::kKeySize, AES::kIvSize), error);
}

std::optional<std::vector<uint8_t>> AESTools::EncodeByAES(std::span<const uint8_t> iSource, std::string* error) {
  uint8_t key[AES::kKeySize];
  uint8_t iv[AES::kIvSize];
  AES::GenerateKey(key);
  AES::GenerateKey(iv);
  std::optional<std::vector<uint8_t>> cipher = AES::EncryptBytesToBytes(iSource, key, iv, error);
  if (!cipher) return std::nullopt;
  std::vector<uint8_t> file;
  // 20 plaintext bytes pad to 32 of ciphertext, so the file takes 48 + 32 = 80 bytes.
  file.reserve(kHeaderSize + cipher->size());
  file.insert(file.end(), key, key + AES::kKeySize);
  file.insert(file.end(), iv, iv + AES::kIvSize);
  file.insert(file.end(), cipher->begin(), cipher->end());
  return file;
}

}  // namespace Corvane
