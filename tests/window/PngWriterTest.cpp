// A PNG written by the screenshot writer reads back as the same pixels, with valid chunk and zlib checks.
#include "engine/sdl/PngWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using engine::PngWriter;

std::span<const uint8_t> Bytes(const char* text) {
  return {reinterpret_cast<const uint8_t*>(text), std::strlen(text)};
}

uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Splits a PNG into its chunks, failing the test on a bad signature, length or CRC.
std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& png) {
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_GE(png.size(), 8u);
  EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
  std::vector<Chunk> chunks;
  size_t at = 8;
  while (at + 12 <= png.size()) {
    uint32_t length = BigEndian(png, at);
    EXPECT_LE(at + 12 + length, png.size());
    std::span<const uint8_t> typed(png.data() + at + 4, 4 + length);
    EXPECT_EQ(PngWriter::Crc32(typed), BigEndian(png, at + 8 + length));
    chunks.push_back({std::string(typed.begin(), typed.begin() + 4), {typed.begin() + 4, typed.end()}});
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// Undoes a zlib stream made only of stored blocks, checking each block's length pair and the Adler-32.
std::vector<uint8_t> InflateStored(const std::vector<uint8_t>& z, int& blocks) {
  std::vector<uint8_t> out;
  EXPECT_EQ((z[0] << 8 | z[1]) % 31, 0);
  size_t at = 2;
  bool last = false;
  blocks = 0;
  while (!last && at + 5 <= z.size()) {
    last = z[at] & 1;
    EXPECT_EQ(z[at] >> 1, 0) << "not a stored block";
    size_t length = z[at + 1] | z[at + 2] << 8;
    EXPECT_EQ(length ^ (z[at + 3] | z[at + 4] << 8), 0xFFFFu);
    out.insert(out.end(), z.begin() + at + 5, z.begin() + at + 5 + length);
    at += 5 + length;
    ++blocks;
  }
  EXPECT_TRUE(last);
  EXPECT_EQ(at + 4, z.size());
  EXPECT_EQ(PngWriter::Adler32(out), BigEndian(z, at));
  return out;
}

TEST(PngWriter, ChecksumsMatchTheirPublishedCheckValues) {
  EXPECT_EQ(PngWriter::Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(PngWriter::Crc32(Bytes("IEND")), 0xAE426082u);
  EXPECT_EQ(PngWriter::Adler32(Bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(PngWriter::Adler32({}), 1u);
}

TEST(PngWriter, AnImageLargerThanOneStoredBlockReadsBackPixelForPixel) {
  const int width = 200, height = 90;  // 72,090 filtered bytes: two stored blocks
  std::vector<uint8_t> rgba(width * height * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 801);

  std::vector<Chunk> chunks = ReadChunks(PngWriter::Encode(width, height, rgba));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  ASSERT_EQ(chunks[0].data.size(), 13u);
  EXPECT_EQ(BigEndian(chunks[0].data, 0), uint32_t(width));
  EXPECT_EQ(BigEndian(chunks[0].data, 4), uint32_t(height));
  EXPECT_EQ(std::vector<uint8_t>(chunks[0].data.begin() + 8, chunks[0].data.end()),
            (std::vector<uint8_t>{8, 6, 0, 0, 0}));

  int blocks = 0;
  std::vector<uint8_t> raw = InflateStored(chunks[1].data, blocks);
  EXPECT_EQ(blocks, 2);
  ASSERT_EQ(raw.size(), size_t(height) * (width * 4 + 1));
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    auto row = raw.begin() + y * (width * 4 + 1);
    EXPECT_EQ(*row, 0) << "row " << y << " filter";
    pixels.insert(pixels.end(), row + 1, row + 1 + width * 4);
  }
  EXPECT_EQ(pixels, rgba);
}

TEST(PngWriter, RefusesSizesThatDoNotMatchThePixels) {
  std::vector<uint8_t> four(4 * 4);
  EXPECT_TRUE(PngWriter::Encode(0, 4, four).empty());
  EXPECT_TRUE(PngWriter::Encode(2, 3, four).empty());
  EXPECT_TRUE(PngWriter::Encode(-2, -2, four).empty());
  EXPECT_FALSE(PngWriter::Encode(2, 2, four).empty());
}

}  // namespace
