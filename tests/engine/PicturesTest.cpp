// Pictures: PNG decoding of every colour type, refused input, the half-size step, and the lookup of sprite and
// texture pictures from built-in resources and from fed bytes.
#include "engine/Pictures.h"

#include <png.h>
#include <zlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

using engine::Image;
using engine::LogCapture;
using engine::LogKind;
using engine::Pictures;
namespace fs = std::filesystem;

// A PNG of the given libpng format (gray, gray+alpha, RGB, RGBA) from matching pixel bytes.
std::vector<uint8_t> Png(int width, int height, uint32_t format, const std::vector<uint8_t>& pixels) {
  png_image image{};
  // libpng's simplified API requires a zeroed struct with the version set before any call.
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t size = 0;
  // This is a macro that takes the struct and the size themselves, not their addresses. It writes
  // no picture, only the number of bytes needed. A row stride of 0 means tightly packed rows.
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
  std::vector<uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  // The write call has put the true length into size, so the rest of the buffer is cut off.
  out.resize(size);
  return out;
}

// Needed inside the test macros: commas in a bare braced list would split the macro's arguments,
// while those within a call's parentheses do not.
std::vector<uint8_t> Rgba(std::initializer_list<uint8_t> bytes) { return bytes; }

TEST(Image, EveryColourTypeDecodesToStraightRgba) {
  struct Case {
    const char* name;
    uint32_t format;
    std::vector<uint8_t> pixels, rgba;
  };
  // Each picture is 2 x 1. Formats without alpha decode to alpha 255, and the gray+alpha case
  // keeps colour 255 at alpha 0, which shows that colours are not multiplied by alpha.
  const Case cases[] = {
      {"gray", PNG_FORMAT_GRAY, {0, 255}, Rgba({0, 0, 0, 255, 255, 255, 255, 255})},
      {"gray+alpha", PNG_FORMAT_GA, {255, 0, 128, 255}, Rgba({255, 255, 255, 0, 128, 128, 128, 255})},
      {"rgb", PNG_FORMAT_RGB, {10, 20, 30, 200, 100, 50}, Rgba({10, 20, 30, 255, 200, 100, 50, 255})},
      {"rgba", PNG_FORMAT_RGBA, {1, 2, 3, 4, 5, 6, 7, 8}, Rgba({1, 2, 3, 4, 5, 6, 7, 8})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto image = Image::DecodePng(Png(2, 1, c.format, c.pixels), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->rgba, c.rgba);
  }
}

TEST(Image, RefusesWhatIsNotAWholePicture) {
  // 4 x 4 pixels of 4 bytes make the 64.
  std::vector<uint8_t> good = Png(4, 4, PNG_FORMAT_RGBA, std::vector<uint8_t>(64, 200));
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> garbage(100, 0x5A);
  // A well-formed header that claims a picture wider than any the game draws (9000 pixels).
  std::vector<uint8_t> huge = Png(1, 1, PNG_FORMAT_RGBA, {0, 0, 0, 0});
  // The width is a big-endian number in bytes 16 to 19: after the 8-byte signature, the 4-byte
  // length and the 4-byte type. 9000 is 0x2328, so the last two bytes become 0x23 and 0x28.
  huge[18] = 9000 >> 8;
  huge[19] = 9000 & 0xFF;
  uLong crc = crc32(0, huge.data() + 12, 17);  // IHDR's type and data
  // The checksum follows the 17 bytes it covers (12 + 17 = 29), high byte first. Without a
  // matching one the picture could be refused for its checksum and not for its width.
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  for (const auto& bytes : {std::vector<uint8_t>{}, truncated, garbage, huge}) {
    std::string error;
    EXPECT_FALSE(Image::DecodePng(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(Image, HalvingWeighsColoursByAlphaAndRoundsOddSidesUp) {
  Image image{3, 1, {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255}};
  Image half = image.Halved();
  // Odd sides round up: width (3 + 1) / 2 = 2 and height (1 + 1) / 2 = 1.
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  // The red pixel next to a transparent one stays red (no dark fringe), at the block's mean alpha.
  EXPECT_EQ(Rgba({half.rgba[0], half.rgba[1], half.rgba[2], half.rgba[3]}), Rgba({255, 0, 0, 128}));
  // The third column has no partner and is averaged over itself alone, so it keeps alpha 255 and
  // does not fade towards an empty neighbour.
  EXPECT_EQ(Rgba({half.rgba[4], half.rgba[5], half.rgba[6], half.rgba[7]}), Rgba({0, 0, 255, 255}));
  EXPECT_FALSE(image.Opaque());
  // Halving again merges alphas 128 and 255, so the single pixel left is still not opaque.
  EXPECT_TRUE(half.Halved().width == 1 && !half.Opaque());
}

// Builds a small resource folder on disk and points the static Resources at it. Pictures keeps its
// answers between calls, so both SetUp and TearDown clear it; otherwise one test's pictures would
// be found by the next.
class PicturesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    root_ = fs::temp_directory_path() / ("pictures_" + std::to_string(getpid()));
    fs::create_directories(root_ / "Atlas" / "UI_Atlas");
    fs::create_directories(root_ / "Texture");
    // 6 x 6 x 4 = 144 bytes, all 255, so the picture is opaque.
    Write("Atlas/UI_Atlas/frame.png", Png(6, 6, PNG_FORMAT_RGBA, std::vector<uint8_t>(144, 255)));
    Write("Atlas/UI_Atlas/gem.png", Png(1, 1, PNG_FORMAT_RGBA, {9, 8, 7, 6}));
    // The bytes spell {"frame":2}. The gem is not listed, and its slice comes out as 0.
    Write("Atlas/UI_Atlas/slices.json", {'{', '"', 'f', 'r', 'a', 'm', 'e', '"', ':', '2', '}'});
    Write("Texture/banner.png", Png(2, 2, PNG_FORMAT_RGB, std::vector<uint8_t>(12, 50)));
    engine::Resources::SetRoots({root_.string()});
    Pictures::Clear();
  }
  void TearDown() override {
    Pictures::Clear();
    engine::Resources::ResetRoots();
    fs::remove_all(root_);
  }
  void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when Write returns. The folder must already exist, as a stream does not create one.
    std::ofstream(root_ / path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
  }
  fs::path root_;
};

TEST_F(PicturesTest, BuiltInPicturesAreFoundByAtlasAndSpriteOrByTexturePath) {
  auto frame = Pictures::ForSprite("UI_Atlas", "frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->slice, 2);
  EXPECT_TRUE(frame->opaque);
  // A sprite without an atlas is a sprite of the UI atlas, and the answer is cached.
  EXPECT_EQ(Pictures::ForSprite("", "frame"), frame);
  auto gem = Pictures::ForSprite("UI_Atlas", "gem");
  ASSERT_TRUE(gem);
  EXPECT_EQ(gem->slice, 0);
  // The gem's only pixel has alpha 6.
  EXPECT_FALSE(gem->opaque);
  auto banner = Pictures::ForTexture("Texture/banner");
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->image.rgba, Rgba({50, 50, 50, 255, 50, 50, 50, 255, 50, 50, 50, 255, 50, 50, 50, 255}));
}

TEST_F(PicturesTest, AMissingPictureIsNullAndReportedOnce) {
  LogCapture log;
  EXPECT_FALSE(Pictures::ForSprite("UI_Atlas", "nothing"));
  EXPECT_FALSE(Pictures::ForSprite("UI_Atlas", "nothing"));
  EXPECT_FALSE(Pictures::ForTexture("map_9"));
  EXPECT_FALSE(Pictures::ForSprite("UI_Atlas", ""));
  // One warning is for "nothing", asked twice but reported once, and one for map_9. The empty
  // sprite name gives null without a warning.
  EXPECT_EQ(log.Count(LogKind::Warning), 2);
  EXPECT_EQ(log.Count(LogKind::Error), 0);
}

TEST_F(PicturesTest, FedPicturesTakeThePlaceOfBuiltInOnesAndBadBytesChangeNothing) {
  auto builtIn = Pictures::ForSprite("UI_Atlas", "gem");
  ASSERT_TRUE(Pictures::AddSprite("UI_Atlas", "gem", Png(1, 1, PNG_FORMAT_RGBA, {1, 1, 1, 255})));
  // An empty atlas name leads to UI_Atlas for fed pictures too, and the answer cached before the
  // feed no longer applies.
  auto fed = Pictures::ForSprite("", "gem");
  ASSERT_TRUE(fed);
  EXPECT_NE(fed, builtIn);
  EXPECT_EQ(fed->image.At(0, 0)[0], 1);
  // An atlas with no folder among the built-in resources can still be fed.
  ASSERT_TRUE(Pictures::AddSprite("mon_Atlas_101", "mon_101_idle_01", Png(1, 1, PNG_FORMAT_RGBA, {2, 2, 2, 255}), 3));
  EXPECT_TRUE(Pictures::ForSprite("mon_Atlas_101", "mon_101_idle_01"));
  ASSERT_TRUE(Pictures::AddTexture("map_1", Png(1, 1, PNG_FORMAT_RGB, {3, 3, 3})));
  EXPECT_EQ(Pictures::ForTexture("map_1")->image.At(0, 0)[0], 3);

  LogCapture log;
  EXPECT_FALSE(Pictures::AddSprite("UI_Atlas", "gem", std::vector<uint8_t>(30, 1)));
  EXPECT_FALSE(Pictures::AddTexture("map_1", std::vector<uint8_t>{}));
  EXPECT_EQ(log.Count(LogKind::Error), 2);
  // Each refused feed logs an error and leaves the earlier fed picture in place, down to the same
  // cached object.
  EXPECT_EQ(Pictures::ForSprite("UI_Atlas", "gem"), fed);
  EXPECT_EQ(Pictures::ForTexture("map_1")->image.At(0, 0)[0], 3);
}

TEST_F(PicturesTest, BytesOfATextureWidgetAreDecodedOnceWhileTheyLive) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(Png(1, 1, PNG_FORMAT_RGBA, {4, 5, 6, 7}));
  auto first = Pictures::ForBytes(bytes);
  ASSERT_TRUE(first);
  // The same shared bytes give back the same picture object, so nothing is decoded a second time.
  EXPECT_EQ(Pictures::ForBytes(bytes), first);
  EXPECT_EQ(first->image.At(0, 0)[2], 6);
  LogCapture log;
  EXPECT_FALSE(Pictures::ForBytes(std::make_shared<const std::vector<uint8_t>>(10, 0)));
  EXPECT_EQ(log.Count(LogKind::Error), 1);
  EXPECT_FALSE(Pictures::ForBytes(nullptr));
}

}  // namespace
