// Off-screen painting: a software renderer over an RGBA surface, read back or encoded in place.
#include "engine/sdl/SdlScreenshot.h"

#include "engine/Log.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/PngWriter.h"
#include "engine/sdl/SdlPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <span>

namespace engine {
namespace {

using PixelsHandler = std::function<bool(std::span<const uint8_t> rgba)>;

// Paints the tree into a surface of this size and hands its tightly packed rows to the handler.
bool PaintInto(const Node& root, int width, int height, const PixelsHandler& handle) {
  // Sizes outside 1 to 16384 are refused before anything is allocated, and the handler is not
  // called.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    Log::Error("screenshot: bad image size");
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  // A surface that could not be made leaves the renderer null too, so the one check below covers
  // both failures.
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  bool done = false;
  if (!renderer) {
    Log::Error(std::string("screenshot: no software renderer: ") + SDL_GetError());
  } else {
    {
      // The inner scope destroys the painter, which needs the renderer alive, before
      // SDL_DestroyRenderer runs.
      SdlPainter painter(renderer, SDL_PIXELFORMAT_RGBA32);
      painter.Paint(root);
      // SDL may batch draw commands; without this flush the surface could be read before they have
      // landed in it.
      SDL_RenderFlush(renderer);
    }
    // The handler gets one span without a row stride, so each row must be exactly width * 4 bytes.
    if (surface->pitch != width * 4) {
      Log::Error("screenshot: the surface rows are padded");
    } else {
      size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
      done = handle({static_cast<const uint8_t*>(surface->pixels), size});
    }
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  return done;
}

// Compares the last four characters without regard to case, so "shot.PNG" passes; shorter names
// leave early because size() - 4 would wrap around.
bool HasPngName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ending = path.substr(path.size() - 4);
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
  return ending == ".png";
}

}  // namespace

std::vector<uint8_t> SdlScreenshot::Render(const Node& root, int width, int height) {
  std::vector<uint8_t> pixels;
  PaintInto(root, width, height, [&](std::span<const uint8_t> rgba) {
    // The span points into the surface, which PaintInto frees before it returns, so the pixels are
    // copied here.
    pixels.assign(rgba.begin(), rgba.end());
    return true;
  });
  return pixels;
}

bool SdlScreenshot::Save(const Node& root, const std::string& path) {
  if (!HasPngName(path)) {
    Log::Error("screenshot: " + path + " is not a .png name; screenshots are written as PNG only");
    return false;
  }
  const int width = static_cast<int>(Letterbox::kVirtualWidth);
  const int height = static_cast<int>(Letterbox::kVirtualHeight);
  bool saved = PaintInto(root, width, height, [&](std::span<const uint8_t> rgba) {
    // Encodes while the surface is still alive, which spares a second copy of the image.
    return PngWriter::Save(path, width, height, rgba);
  });
  if (saved) Log::Info("screenshot: saved " + path);
  return saved;
}

}  // namespace engine
