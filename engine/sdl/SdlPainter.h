// Draws the active node tree into an SDL renderer, letterboxing the virtual screen into its output.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/DrawList.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/SdlFont.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;

namespace engine {

class Label;
class Node;

// Panels and plain widgets are filled rectangles; sprites and textures are shapes coloured from a
// hash of their name with a short caption; labels are drawn with the font, run by run, each run in
// the box the text-measure rule gives it, so the window lays text out as the headless game measures it.
class SdlPainter {
 public:
  // Paints into a renderer that the caller owns and keeps alive longer than the painter.
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // Clears the output (black bars, the screen's background) and draws the tree under root.
  void Paint(const Node& root);

 private:
  // The colour a sprite or texture of this name is drawn in (before its tint).
  static Color NameColor(const std::string& name);
  // The letterbox of the renderer's current output size.
  Letterbox OutputLetterbox() const;

  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int64_t lastPaint = 0;
  };

  void PaintItem(const DrawItem& item, const Letterbox& box);
  void PaintShape(const DrawItem& item, const SDL_FRect& rect, const std::string& name, bool framed);
  void PaintLabel(const DrawItem& item, const Label& label, const Letterbox& box, const SDL_FRect& rect);
  void PaintCaption(const std::string& name, const SDL_FRect& rect, Color fill);
  void PaintCaret(const DrawItem& item, const Label& label, const SDL_FRect& rect, float lineHeight);
  // A white texture of the text at a pixel size (cached), or null when nothing can be drawn.
  const TextTexture* Text(const std::string& text, int pixelSize);
  void DropUnusedText();

  SDL_Renderer* renderer_;
  SdlFont font_;
  std::unordered_map<std::string, TextTexture> text_;
  int64_t paints_ = 0;
};

}  // namespace engine
