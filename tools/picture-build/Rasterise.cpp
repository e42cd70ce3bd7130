// SVG to PNG: librsvg draws into a cairo image surface, whose premultiplied pixels are written as straight RGBA.
#include "tools/picture-build/Rasterise.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/sdl/PngWriter.h"

namespace {

// Cairo keeps 32-bit native-endian ARGB with the colour multiplied by alpha; PNG wants straight RGBA bytes.
std::vector<uint8_t> StraightRgba(cairo_surface_t* surface, int width, int height) {
  // Cairo may hold back drawing, so the surface must be flushed before its pixels are read
  // directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows can be longer than width * 4 bytes, so each one is found by the stride.
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t argb;
      // Reading the pixel as one native word makes the shifts below right on either byte order.
      std::memcpy(&argb, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
      uint32_t a = argb >> 24;
      uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      for (int c = 0; c < 3; ++c) {
        uint32_t premultiplied = (argb >> (16 - 8 * c)) & 0xFF;
        // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // Alpha 0 is handled apart to avoid dividing by zero.
        out[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a));
      }
      out[3] = static_cast<uint8_t>(a);
    }
  }
  return rgba;
}

}  // namespace

bool Rasterise::ToPng(const std::string& svgText, int width, int height, const std::string& path, std::string* error) {
  GError* failure = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), &failure);
  if (handle == nullptr) {
    if (error) *error = std::string("librsvg refuses the drawing: ") + (failure ? failure->message : "?");
    if (failure) g_error_free(failure);
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // The document is fitted into this rectangle, so the requested size decides the scale.
  RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
  if (!drawn && error) *error = std::string("librsvg cannot draw it: ") + (failure ? failure->message : "?");
  if (failure) g_error_free(failure);
  cairo_destroy(cr);
  g_object_unref(handle);
  // The && keeps a failed drawing from writing a file. The surface must live until its pixels are
  // copied here, so it is destroyed last.
  bool written = drawn && engine::PngWriter::Save(path, width, height, StraightRgba(surface, width, height));
  if (drawn && !written && error) *error = "cannot write " + path;
  cairo_surface_destroy(surface);
  return written;
}
