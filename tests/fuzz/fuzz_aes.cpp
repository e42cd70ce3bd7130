// Fuzz target: arbitrary key, IV and ciphertext sizes and bytes must never crash the AES decoder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/Aes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the key and IV lengths around the valid ones, so that wrong sizes are tried too.
  const size_t keySize = data[0] % 40;
  const size_t ivSize = data[1] % 24;
  std::span<const uint8_t> rest(data + 2, size - 2);
  if (rest.size() < keySize + ivSize) return 0;
  auto key = rest.subspan(0, keySize);
  auto iv = rest.subspan(keySize, ivSize);
  auto cipher = rest.subspan(keySize + ivSize);
  std::string error;
  auto plain = engine::Aes::DecryptCbc(key, iv, cipher, &error);
  if (!plain) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // Valid padding is unique, so encrypting the plaintext again must give back the very same ciphertext.
  auto again = engine::Aes::EncryptCbc(key, iv, *plain);
  if (again.size() != cipher.size() || !std::equal(again.begin(), again.end(), cipher.begin())) __builtin_trap();
  return 0;
}
