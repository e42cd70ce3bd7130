// Writes RGBA pixels as compressed PNG with libpng, straight from the caller's pixel rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class PngWriter {
 public:
  // The PNG bytes of a width x height image of 8-bit RGBA pixels, rows top to bottom; empty when a side is
  // not 1 to 16384 or the pixel count does not match.
  static std::vector<uint8_t> Encode(int width, int height, std::span<const uint8_t> rgba);
  // Encodes the image straight into a file; false with a logged error when the sizes are wrong or the file
  // cannot be written (a partly written file is removed).
  static bool Save(const std::string& path, int width, int height, std::span<const uint8_t> rgba);
};

}  // namespace engine
