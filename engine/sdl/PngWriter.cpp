// PNG encoding with libpng: rows are compressed as they are handed over, so no copy of the image is made.
#include "engine/sdl/PngWriter.h"

#include "engine/Log.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace engine {
namespace {

constexpr int kMaxSide = 1 << 14;
// The screen and the pictures are mostly flat fills and gradients: zlib's fastest level with the "up" filter
// packs them to a few percent of their size, and reads back about twice as fast as the denser levels.
constexpr int kCompressionLevel = 1;

bool SizesFit(int width, int height, std::span<const uint8_t> rgba) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

void Warn(png_structp, png_const_charp) {}

// Runs libpng over the rows, writing through either the vector or the file. Only plain values live in this
// frame, because libpng reports errors by jumping back to its setjmp point.
bool WritePng(std::vector<uint8_t>* memory, FILE* file, int width, int height, const uint8_t* rgba) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Warn);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (memory != nullptr) png_set_write_fn(png, memory, AppendBytes, Flush);
  else png_init_io(png, file);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> PngWriter::Encode(int width, int height, std::span<const uint8_t> rgba) {
  std::vector<uint8_t> out;
  if (!SizesFit(width, height, rgba)) return out;
  if (!WritePng(&out, nullptr, width, height, rgba.data())) out.clear();
  return out;
}

bool PngWriter::Save(const std::string& path, int width, int height, std::span<const uint8_t> rgba) {
  if (!SizesFit(width, height, rgba)) {
    Log::Error("png: no image to write to " + path);
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    Log::Error("png: cannot write " + path);
    return false;
  }
  bool written = WritePng(nullptr, file, width, height, rgba.data());
  written = std::fclose(file) == 0 && written;
  if (!written) {
    Log::Error("png: cannot write " + path);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return written;
}

}  // namespace engine
