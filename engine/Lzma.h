// LZMA streams of the asset bundles: 5 property bytes, an 8-byte little-endian unpacked size, then the packed data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Lzma {
 public:
  // The unpacked bytes, or nothing (with the reason in error) for a short header, a declared size above maxSize,
  // bad properties, damaged or truncated data. A size of all 0xFF bytes means "unknown": the data must then end
  // with an end marker within maxSize bytes. Bytes after a complete stream are ignored with a warning.
  static std::optional<std::vector<uint8_t>> Decode(std::span<const uint8_t> data, uint64_t maxSize,
                                                    std::string* error = nullptr);
  // The packed form of the bytes, with their size in the header and no end marker; empty (logged) on failure.
  static std::vector<uint8_t> Encode(std::span<const uint8_t> plain);
};

}  // namespace engine
