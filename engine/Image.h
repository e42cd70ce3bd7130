// A decoded picture: 8-bit RGBA pixels (straight alpha, rows top to bottom), read from PNG with libpng.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Image {
  // Pictures larger than this on a side are refused, so damaged or hostile files cannot ask for gigabytes.
  static constexpr int kMaxSide = 8192;

  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  // The pixels of a PNG file of any colour type, converted to RGBA; nothing (the reason in error) when the
  // bytes are not a whole PNG or a side is 0 or above kMaxSide.
  static std::optional<Image> DecodePng(std::span<const uint8_t> png, std::string* error = nullptr);

  // Whether every pixel is fully opaque, so it can be drawn without blending.
  bool Opaque() const;
  // The picture at half the size (each side rounded up, at least 1), each pixel the alpha-weighted mean of
  // the two-by-two block it covers, so transparent pixels leave no dark fringe.
  Image Halved() const;
  // The RGBA bytes of the pixel at (x, y); the caller keeps x and y inside the picture.
  const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

}  // namespace engine
