// The screenshot writer's PNG reads back as the same pixels, is compressed, and refuses what it cannot write.
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/sdl/PngWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

using engine::PngWriter;

// A screen-like picture: flat panels and a gradient, with a noisy strip no filter predicts.
std::vector<uint8_t> ScreenLike(int width, int height) {
  // Widening before the multiplication makes the whole product a size_t instead of an int.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Integer bounds, exclusive at both ends: at 320 x 180 the panel covers x 81 to 239 and y 46
      // to 134.
      bool panel = x > width / 4 && x < width * 3 / 4 && y > height / 4 && y < height * 3 / 4;
      bool noise = y < 4;
      // The noise relies on the cast wrapping modulo 256: x = 2, y = 0 gives 262, stored as 6. The
      // gradient multiplies before dividing, since y / height alone would be 0 on every row.
      p[0] = noise ? static_cast<uint8_t>(x * 131 + y * 71) : panel ? 40 : static_cast<uint8_t>(y * 255 / height);
      p[1] = noise ? static_cast<uint8_t>(x * 17 ^ y) : panel ? 60 : 90;
      p[2] = panel ? 90 : static_cast<uint8_t>(x * 255 / width);
      p[3] = 255;
    }
  }
  return rgba;
}

TEST(PngWriter, APictureReadsBackPixelForPixelAndIsCompressed) {
  const int width = 320, height = 180;
  std::vector<uint8_t> rgba = ScreenLike(width, height);
  // Byte 7 is the alpha of the second pixel, whose four bytes are 4 to 7.
  rgba[7] = 0;  // one transparent pixel: the alpha channel is kept
  std::vector<uint8_t> png = PngWriter::Encode(width, height, rgba);
  std::string error;
  auto image = engine::Image::DecodePng(png, &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, width);
  EXPECT_EQ(image->height, height);
  EXPECT_EQ(image->rgba, rgba);
  // The raw picture is 320 * 180 * 4 = 230400 bytes, so the PNG must stay below 28800.
  EXPECT_LT(png.size(), rgba.size() / 8);
}

TEST(PngWriter, RefusesSizesThatDoNotMatchThePixels) {
  // Sixteen bytes are exactly 2 x 2 RGBA pixels.
  std::vector<uint8_t> four(4 * 4);
  EXPECT_TRUE(PngWriter::Encode(0, 4, four).empty());
  EXPECT_TRUE(PngWriter::Encode(2, 3, four).empty());
  // The product of -2 and -2 is 4 and matches the buffer, so the signs must be checked as well as
  // the product.
  EXPECT_TRUE(PngWriter::Encode(-2, -2, four).empty());
  EXPECT_FALSE(PngWriter::Encode(2, 2, four).empty());
}

TEST(PngWriter, SavesTheEncodedBytesAndReportsAFileItCannotWrite) {
  std::vector<uint8_t> rgba = ScreenLike(64, 48);
  // The process id keeps test processes running at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("png_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  auto path = folder / "shot.png";
  ASSERT_TRUE(PngWriter::Save(path.string(), 64, 48, rgba));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, PngWriter::Encode(64, 48, rgba));

  // Capturing starts after the successful save, so the count below covers just the two refusals.
  engine::LogCapture log;
  EXPECT_FALSE(PngWriter::Save((folder / "missing" / "shot.png").string(), 64, 48, rgba));
  // The path is writable here. The refusal comes from the size: 65 x 48 needs 12480 bytes and the
  // buffer holds 12288.
  EXPECT_FALSE(PngWriter::Save(path.string(), 65, 48, rgba));
  EXPECT_EQ(log.Count(engine::LogKind::Error), 2);
  std::filesystem::remove_all(folder);
}

}  // namespace
