// SHA-256 through OpenSSL's one-shot digest call.
#include "engine/Sha256.h"

#include <openssl/evp.h>

#include "engine/Log.h"

namespace engine {

// Hashes the bytes in one OpenSSL call and checks both its status and the length written; a
// failure is logged and gives 32 zero bytes.
std::array<uint8_t, Sha256::kDigestSize> Sha256::Digest(std::span<const uint8_t> bytes) {
  std::array<uint8_t, kDigestSize> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != kDigestSize) {
    Log::Error("SHA-256 digest failed");
    digest.fill(0);
  }
  return digest;
}

}  // namespace engine
