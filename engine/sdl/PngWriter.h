// Writes RGBA pixels as a PNG file without a compression library: deflate in stored blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class PngWriter {
 public:
  // The PNG bytes of a width x height image of 8-bit RGBA pixels, rows top to bottom; empty when the
  // sizes are not positive or the pixel count does not match.
  static std::vector<uint8_t> Encode(int width, int height, std::span<const uint8_t> rgba);
  // Encodes and writes the image to a file; false with a logged error when that fails.
  static bool Save(const std::string& path, int width, int height, std::span<const uint8_t> rgba);
  // The CRC-32 that PNG chunks carry, over the given bytes.
  static uint32_t Crc32(std::span<const uint8_t> bytes);
  // The Adler-32 checksum that ends a zlib stream.
  static uint32_t Adler32(std::span<const uint8_t> bytes);
};

}  // namespace engine
