// Off-screen painting: a software renderer over a surface, read back as RGBA bytes.
#include "engine/sdl/SdlScreenshot.h"

#include "engine/Log.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/PngWriter.h"
#include "engine/sdl/SdlPainter.h"

#include <SDL.h>

namespace engine {

std::vector<uint8_t> SdlScreenshot::Render(const Node& root, int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    Log::Error("screenshot: bad image size");
    return {};
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  std::vector<uint8_t> pixels;
  if (!renderer) {
    Log::Error(std::string("screenshot: no software renderer: ") + SDL_GetError());
  } else {
    SdlPainter painter(renderer);
    painter.Paint(root);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0) {
      Log::Error(std::string("screenshot: cannot read the pixels: ") + SDL_GetError());
      pixels.clear();
    }
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  return pixels;
}

bool SdlScreenshot::Save(const Node& root, const std::string& path) {
  const int width = static_cast<int>(Letterbox::kVirtualWidth);
  const int height = static_cast<int>(Letterbox::kVirtualHeight);
  std::vector<uint8_t> pixels = Render(root, width, height);
  if (pixels.empty()) return false;
  if (!PngWriter::Save(path, width, height, pixels)) return false;
  Log::Info("screenshot: saved " + path);
  return true;
}

}  // namespace engine
