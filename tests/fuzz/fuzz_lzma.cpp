// Fuzz target: any bytes given to the LZMA decoder end in a result within the limit or a refusal, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/Log.h"
#include "engine/Lzma.h"

// Warnings about trailing bytes would flood the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kLimit = 16u << 20;
  std::string error;
  auto plain = engine::Lzma::Decode(std::span<const uint8_t>(data, size), kLimit, &error);
  if (!plain) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (plain->size() > kLimit) __builtin_trap();
  // What decodes must survive a round trip through our own encoder (small outputs only, to keep the pace).
  if (plain->size() <= 4096) {
    auto packed = engine::Lzma::Encode(*plain);
    auto back = engine::Lzma::Decode(packed, plain->size());
    if (!back || *back != *plain) __builtin_trap();
  }
  return 0;
}
