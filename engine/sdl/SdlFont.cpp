// Font opening and caching; a font that does not open is reported once and then left alone.
#include "engine/sdl/SdlFont.h"

#include "engine/Log.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace engine {
namespace {

// Sizes used by scaled labels (tweens, resized windows) are many; past this many the cache restarts.
constexpr size_t kMaxOpenSizes = 48;

}  // namespace

SdlFont::SdlFont(std::string path) : path_(std::move(path)) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) Log::Error(std::string("font: SDL_ttf does not start: ") + TTF_GetError());
}

SdlFont::~SdlFont() {
  for (auto& [size, font] : sizes_) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* SdlFont::AtSize(int pixelSize) {
  if (!ttfReady_ || failed_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  if (auto it = sizes_.find(pixelSize); it != sizes_.end()) return it->second;
  if (sizes_.size() >= kMaxOpenSizes) {
    for (auto& [size, font] : sizes_) TTF_CloseFont(font);
    sizes_.clear();
  }
  TTF_Font* font = TTF_OpenFontIndex(path_.c_str(), pixelSize, 0);
  if (!font) {
    failed_ = true;
    Log::Error("font: cannot open " + path_ + ": " + TTF_GetError() + "; labels are not drawn");
    return nullptr;
  }
  sizes_.emplace(pixelSize, font);
  return font;
}

}  // namespace engine
