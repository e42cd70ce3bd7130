// AES-256-CBC through OpenSSL's EVP interface, with every size checked before the cipher sees the data.
#include "engine/Aes.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kBlockSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::nullopt_t Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return std::nullopt;
}

// EVP counts in int; table files are far smaller, and anything larger is refused rather than cut.
constexpr size_t kMaxInput = static_cast<size_t>(INT_MAX) - kBlockSize;

// Runs the whole input through the cipher in one direction; false when the cipher refuses it.
bool Run(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv, std::span<const uint8_t> input,
         std::vector<uint8_t>& output) {
  if (input.size() > kMaxInput) return false;
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    return false;
  }
  output.resize(input.size() + kBlockSize);
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(ctx.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), output.data() + written, &last) != 1) {
    // A refused block leaves OpenSSL's error queue filled; the caller gets the reason from us instead.
    ERR_clear_error();
    return false;
  }
  output.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> Aes::DecryptCbc(std::span<const uint8_t> key32, std::span<const uint8_t> iv16,
                                                     std::span<const uint8_t> cipher, std::string* error) {
  if (key32.size() != kKeySize) return Fail(error, "the key is not 32 bytes");
  if (iv16.size() != kBlockSize) return Fail(error, "the IV is not 16 bytes");
  if (cipher.empty()) return Fail(error, "the ciphertext is empty");
  if (cipher.size() % kBlockSize != 0) return Fail(error, "the ciphertext is not whole 16-byte blocks");
  if (cipher.size() > kMaxInput) return Fail(error, "the ciphertext is too large");
  std::vector<uint8_t> plain;
  if (!Run(false, key32, iv16, cipher, plain)) return Fail(error, "the padding is not valid PKCS#7");
  return plain;
}

std::vector<uint8_t> Aes::EncryptCbc(std::span<const uint8_t> key32, std::span<const uint8_t> iv16,
                                     std::span<const uint8_t> plain) {
  std::vector<uint8_t> cipher;
  if (key32.size() != kKeySize || iv16.size() != kBlockSize) {
    Log::Error("Aes: encrypting needs a 32-byte key and a 16-byte IV");
    return {};
  }
  if (!Run(true, key32, iv16, plain, cipher)) {
    Log::Error("Aes: the cipher failed to encrypt");
    return {};
  }
  return cipher;
}

}  // namespace engine
