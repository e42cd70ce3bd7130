// The table files' cipher on byte arrays and texts, over the engine's AES-256-CBC.
#include "core/AES.h"

#include "engine/Aes.h"
#include "engine/Random.h"

namespace Corvane::Cryptography {

namespace {

// Checks the arguments of the AES calls, hands the work to engine::Aes and reports a failure as
// nullopt plus a reason text. The byte versions do the checking; the text versions convert and
// forward to them, so they fail in the same cases. Refuse returns nullopt itself, which lets a
// caller write the reason and leave in one statement. No state is kept between calls.
std::nullopt_t Refuse(std::string* error, const char* argument) {
  if (error) *error = std::string("argument missing or empty: ") + argument;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<uint8_t>> AES::DecryptBytesToBytes(std::span<const uint8_t> iCipherText,
                                                             std::span<const uint8_t> iKey,
                                                             std::span<const uint8_t> iIV, std::string* error) {
  if (iCipherText.empty()) return Refuse(error, "iCipherText");
  if (iKey.empty()) return Refuse(error, "iKey");
  if (iIV.empty()) return Refuse(error, "iIV");
  // The key and IV sizes are not checked here; the engine call judges them and gets error to
  // report through.
  return engine::Aes::DecryptCbc(iKey, iIV, iCipherText, error);
}

std::optional<std::vector<uint8_t>> AES::EncryptBytesToBytes(std::span<const uint8_t> iPlainText,
                                                             std::span<const uint8_t> iKey,
                                                             std::span<const uint8_t> iIV, std::string* error) {
  if (iPlainText.empty()) return Refuse(error, "plainText");
  if (iKey.empty()) return Refuse(error, "Key");
  if (iIV.empty()) return Refuse(error, "IV");
  // EncryptCbc takes no error argument, so wrong sizes are caught here, where the reason can still
  // be told.
  if (iKey.size() != kKeySize || iIV.size() != kIvSize) {
    if (error) *error = "key must be 32 bytes and IV 16 bytes";
    return std::nullopt;
  }
  std::vector<uint8_t> cipher = engine::Aes::EncryptCbc(iKey, iIV, iPlainText);
  // Padding adds 1 to 16 bytes, so 16 plaintext bytes give 32 and a good result is not empty; an
  // empty vector means failure.
  if (cipher.empty()) {
    if (error) *error = "encryption failed";
    return std::nullopt;
  }
  return cipher;
}

std::optional<std::string> AES::DecryptBytesToString(std::span<const uint8_t> iCipherText,
                                                     std::span<const uint8_t> iKey, std::span<const uint8_t> iIV,
                                                     std::string* error) {
  std::optional<std::vector<uint8_t>> plain = DecryptBytesToBytes(iCipherText, iKey, iIV, error);
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

std::optional<std::vector<uint8_t>> AES::EncryptStringToBytes(std::string_view iPlainText,
                                                              std::span<const uint8_t> iKey,
                                                              std::span<const uint8_t> iIV, std::string* error) {
  // A view of the text's own bytes, without a copy; an empty text is refused by the call below.
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(iPlainText.data()), iPlainText.size());
  return EncryptBytesToBytes(bytes, iKey, iIV, error);
}

void AES::GenerateKey(std::span<uint8_t> iKey) {
  // The upper bound of Range is exclusive: 256 makes 255 the highest value.
  for (uint8_t& b : iKey) b = static_cast<uint8_t>(engine::Random::Range(0, 256));
}

void AES::GenerateIV(std::span<uint8_t> iIV) { GenerateKey(iIV); }

}  // namespace Corvane::Cryptography
