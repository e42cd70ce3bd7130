// The labels' font (a CJK-capable TrueType collection), opened once per pixel size.
#pragma once

#include <map>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlFont {
 public:
  // Debian's fonts-wqy-microhei; it covers Latin and the Chinese texts of the game.
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  // Starts SDL_ttf for this font file; nothing is opened until a size is asked for.
  explicit SdlFont(std::string path = kDefaultPath);
  ~SdlFont();
  SdlFont(const SdlFont&) = delete;
  SdlFont& operator=(const SdlFont&) = delete;

  // The font at a pixel size (limited to 1..512), or nullptr when the file does not open (logged once).
  TTF_Font* AtSize(int pixelSize);

 private:
  std::string path_;
  bool ttfReady_ = false;
  bool failed_ = false;
  std::map<int, TTF_Font*> sizes_;
};

}  // namespace engine
