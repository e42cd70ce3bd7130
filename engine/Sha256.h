// SHA-256 digests of byte strings.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace engine {

class Sha256 {
 public:
  static constexpr size_t kDigestSize = 32;

  // The 32-byte SHA-256 digest of the bytes.
  static std::array<uint8_t, kDigestSize> Digest(std::span<const uint8_t> bytes);
};

}  // namespace engine
