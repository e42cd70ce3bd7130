// PNG decoding through libpng's simplified reader, and the half-size step of the painter's mip chains.
#include "engine/Image.h"

#include <png.h>

#include <algorithm>

namespace engine {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

}  // namespace

std::optional<Image> Image::DecodePng(std::span<const uint8_t> png, std::string* error) {
  png_image reader{};
  // libpng requires the version to be set and the rest of the struct zeroed before reading begins.
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&reader, png.data(), png.size())) {
    Fail(error, std::string("not a PNG picture: ") + reader.message);
    return std::nullopt;
  }
  // Only the header has been read so far, so the check comes before any pixel memory is allocated.
  // The largest accepted picture takes 8192 * 8192 * 4 bytes, or 256 MiB.
  if (reader.width == 0 || reader.height == 0 || reader.width > kMaxSide || reader.height > kMaxSide) {
    // Leaving between the begin and finish calls means the reader's own memory must be released
    // here.
    png_image_free(&reader);
    Fail(error, "PNG picture of " + std::to_string(reader.width) + " x " + std::to_string(reader.height) +
                    " pixels refused");
    return std::nullopt;
  }
  // Set before PNG_IMAGE_SIZE, which works out the byte count from this format.
  reader.format = PNG_FORMAT_RGBA;
  Image image;
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  image.rgba.resize(PNG_IMAGE_SIZE(reader));
  // A row stride of 0 means rows packed without padding, which At relies on.
  if (!png_image_finish_read(&reader, nullptr, image.rgba.data(), 0, nullptr)) {
    Fail(error, std::string("damaged PNG picture: ") + reader.message);
    png_image_free(&reader);
    return std::nullopt;
  }
  return image;
}

bool Image::Opaque() const {
  // Starts at the first alpha byte and steps one pixel at a time; a picture without pixels counts
  // as opaque.
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return false;
  return true;
}

Image Image::Halved() const {
  Image half;
  // Rounds up, so 5 becomes 3 and 1 stays 1.
  half.width = std::max(1, (width + 1) / 2);
  half.height = std::max(1, (height + 1) / 2);
  half.rgba.resize(static_cast<size_t>(half.width) * half.height * 4);
  uint8_t* out = half.rgba.data();
  for (int y = 0; y < half.height; ++y) {
    // An odd last row or column counts twice.
    const uint8_t* rows[2] = {At(0, y * 2), At(0, std::min(height - 1, y * 2 + 1))};
    for (int x = 0; x < half.width; ++x, out += 4) {
      // Byte offsets of the two source columns. For width 5 and x = 2 both are 16, so the last
      // column is used twice.
      const size_t columns[2] = {static_cast<size_t>(x) * 8, static_cast<size_t>(std::min(width - 1, x * 2 + 1)) * 4};
      uint32_t sum[4] = {0, 0, 0, 0};
      for (const uint8_t* row : rows) {
        for (size_t column : columns) {
          const uint8_t* p = row + column;
          // Weighting by alpha keeps the colour of transparent pixels out of the mean. The largest
          // sum, 4 * 255 * 255 = 260100, fits easily.
          sum[0] += p[0] * p[3];
          sum[1] += p[1] * p[3];
          sum[2] += p[2] * p[3];
          sum[3] += p[3];
        }
      }
      // Adding half the divisor rounds to nearest. One opaque pixel of red 255 among three clear
      // ones gives (65025 + 127) / 255 = 255, with alpha (255 + 2) / 4 = 64. A fully clear block
      // becomes 0 and avoids dividing by zero.
      for (int c = 0; c < 3; ++c) out[c] = sum[3] == 0 ? 0 : static_cast<uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
      out[3] = static_cast<uint8_t>((sum[3] + 2) / 4);
    }
  }
  return half;
}

}  // namespace engine
