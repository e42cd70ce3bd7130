// Player ids, inherit codes and password hashes, all drawn from the system's cryptographic random source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gameserver {

class Credentials {
 public:
  // Ids have ten digits and still fit the game's signed 32-bit field.
  static constexpr int32_t kFirstId = 1'000'000'000;
  static constexpr int32_t kLastId = INT32_MAX;
  static constexpr size_t kCodeLength = 6;
  // Letters and digits that cannot be mistaken for one another when read off a screen (no 0/O, 1/I).
  static constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

  struct PasswordHash {
    std::vector<uint8_t> salt;
    std::vector<uint8_t> hash;

    bool operator==(const PasswordHash&) const = default;
  };

  // A random ten-digit id, nothing (logged) when the random source fails.
  static std::optional<int32_t> NewPlayerId();
  // A random inherit code of kCodeLength characters of kCodeAlphabet, nothing (logged) on failure.
  static std::optional<std::string> NewCode();
  // A fresh salt and the PBKDF2 hash of the password with it, nothing on failure. Neither this nor Verify logs:
  // the server runs them with its lock let go, and the log takes one line at a time under that lock.
  static std::optional<PasswordHash> Hash(std::string_view password);
  // Whether the password hashes to the stored hash with the stored salt (compared in constant time); false when
  // the hash cannot be computed.
  static bool Verify(std::string_view password, const PasswordHash& stored);
};

}  // namespace gameserver
