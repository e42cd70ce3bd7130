// OpenSSL's random bytes and PBKDF2-HMAC-SHA256 behind the server's ids, codes and passwords.
#include "tools/game-server/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/Log.h"

namespace gameserver {

namespace {

// Draws ids, codes and salts from OpenSSL's random source and turns passwords into salted hashes
// that can be checked later. Hash and Verify both go through Derive, so they agree only while the
// iteration count and hash length stay the same. PasswordHash records neither, so changing either
// one makes already stored passwords fail.
constexpr int kIterations = 100'000;
// Applies to new hashes only, because Derive takes the length from the stored salt.
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

// RAND_bytes reports success only as 1; its failure values are 0 and -1, so a plain truth test
// would accept -1.
bool RandomBytes(uint8_t* out, size_t count) { return RAND_bytes(out, static_cast<int>(count)) == 1; }

bool LoggedRandomBytes(uint8_t* out, size_t count) {
  if (RandomBytes(out, count)) return true;
  engine::Log::Error("game-server: the random source failed");
  return false;
}

std::optional<std::vector<uint8_t>> Derive(std::string_view password, const std::vector<uint8_t>& salt) {
  std::vector<uint8_t> hash(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        kIterations, EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1) {
    return std::nullopt;
  }
  return hash;
}

}  // namespace

std::optional<int32_t> Credentials::NewPlayerId() {
  // The span is 1147483648. Three whole spans fit in 32 bits, so draws from 3442450944 up, about
  // one in five, are repeated.
  constexpr uint32_t kSpan = static_cast<uint32_t>(kLastId - kFirstId) + 1;
  // Draws above the last whole multiple of the span are thrown away, so every id is equally likely.
  constexpr uint32_t kLimit = UINT32_MAX - UINT32_MAX % kSpan;
  for (;;) {
    uint32_t draw = 0;
    if (!LoggedRandomBytes(reinterpret_cast<uint8_t*>(&draw), sizeof(draw))) return std::nullopt;
    // A draw of 1147483650 leaves remainder 2 and gives id 1000000002; the largest remainder gives
    // exactly kLastId.
    if (draw < kLimit) return static_cast<int32_t>(kFirstId + static_cast<int64_t>(draw % kSpan));
  }
}

std::optional<std::string> Credentials::NewCode() {
  static_assert(256 % kCodeAlphabet.size() == 0, "each byte must map evenly onto the alphabet");
  uint8_t bytes[kCodeLength];
  if (!LoggedRandomBytes(bytes, sizeof(bytes))) return std::nullopt;
  std::string code;
  // With 32 characters, each is hit by 8 of the 256 byte values; byte 37 picks index 5, "F".
  for (const uint8_t byte : bytes) code += kCodeAlphabet[byte % kCodeAlphabet.size()];
  return code;
}

std::optional<Credentials::PasswordHash> Credentials::Hash(std::string_view password) {
  PasswordHash result;
  result.salt.resize(kSaltBytes);
  if (!RandomBytes(result.salt.data(), result.salt.size())) return std::nullopt;
  auto hash = Derive(password, result.salt);
  if (!hash) return std::nullopt;
  result.hash = std::move(*hash);
  return result;
}

bool Credentials::Verify(std::string_view password, const PasswordHash& stored) {
  // The length check also keeps the comparison below from reading past the end of the stored hash.
  if (stored.salt.empty() || stored.hash.size() != kHashBytes) return false;
  const auto hash = Derive(password, stored.salt);
  return hash && CRYPTO_memcmp(hash->data(), stored.hash.data(), kHashBytes) == 0;
}

}  // namespace gameserver
