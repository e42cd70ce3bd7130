// Draws the active node tree into an SDL renderer, letterboxing the virtual screen into its output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Pictures.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/SdlFont.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;

namespace engine {

class Label;
class Node;

// Sprites and textures draw their pictures (engine/Pictures.h) tinted by their colour: a plain picture keeps
// its proportions, centred in the widget; a nine-slice picture fills it. Filled rectangles draw the UI
// atlas's panel or button frame tinted by their colour, or a flat fill (DrawFrame). Labels are drawn with the
// font, run by run, each run in the box the text-measure rule gives it, so the window lays text out as the
// headless game measures it. Whatever is fully opaque is drawn without blending.
class SdlPainter {
 public:
  // Paints into a renderer that the caller owns and keeps alive longer than the painter; pictures are
  // uploaded in the given SDL pixel format (the output's own, so the software renderer copies them without
  // converting each pixel on every frame).
  SdlPainter(SDL_Renderer* renderer, uint32_t pixelFormat);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // Clears the output (black bars, the screen's background) and draws the tree under root.
  void Paint(const Node& root);

 private:
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int64_t lastPaint = 0;
  };
  // One level of a picture's chain of halvings, uploaded when first drawn.
  struct PictureLevel {
    SDL_Texture* texture = nullptr;
    bool made = false;
  };
  struct PictureTextures {
    Pictures::Ptr picture;  // keeps the key's picture alive
    std::vector<PictureLevel> levels;
    bool uniformMiddle = false;  // a nine-slice whose middle is one opaque colour, drawn as a fill
    Color middle;
    bool opaqueMiddle = false;   // a nine-slice whose middle is opaque, copied without blending
    int64_t lastPaint = 0;
  };
  // A label's runs as last drawn, kept while its text and sizes stay the same.
  struct LabelRuns {
    std::string text;
    int fontSize = 0, maxWidth = 0, pixelSize = 0;
    bool markup = false;
    std::vector<TextTexture*> runs;  // line by line, run by run; null where nothing is drawn
    std::vector<float> boxWidths;    // label pixels
    int64_t lastPaint = 0;
  };

  // The letterbox of the renderer's current output size.
  Letterbox OutputLetterbox() const;
  void PaintItem(const DrawItem& item, const Letterbox& box);
  void PaintFilled(const DrawItem& item, const SDL_FRect& rect, float scale);
  // Draws a picture tinted by the item's colour; false when there is no picture.
  bool PaintPicture(const DrawItem& item, const SDL_FRect& rect, const Pictures::Ptr& picture, float scale);
  // Draws a nine-slice picture stretched over the rectangle; false when it cannot be uploaded.
  bool PaintNineSlice(PictureTextures& textures, const Picture& picture, const SDL_FRect& rect, Color tint, float scale);
  void PaintMissing(const DrawItem& item, const SDL_FRect& rect, float scale);
  void PaintLabel(const DrawItem& item, const Label& label, const Letterbox& box, const SDL_FRect& rect);
  void PaintCaret(const DrawItem& item, const Label& label, const SDL_FRect& rect, float lineHeight);
  void FillRect(const SDL_FRect& rect, Color color);
  // The painter's entry of a picture (made on first use).
  PictureTextures& TexturesOf(const Pictures::Ptr& picture);
  // The texture of one level (0 the full picture, each next one half as large), or null when it cannot be made.
  SDL_Texture* Level(PictureTextures& textures, size_t index);
  // The smallest level at least as large as the drawn size.
  SDL_Texture* LevelFor(PictureTextures& textures, float drawnWidth, float drawnHeight);
  // A white texture of the text at a pixel size (cached), or null when nothing can be drawn.
  TextTexture* Text(const std::string& text, int pixelSize);
  LabelRuns& RunsOf(const Label& label, int pixelSize);
  void DropUnused();

  // Uploads a picture level in the painter's pixel format (null when the renderer refuses it).
  SDL_Texture* Upload(const Image& image);

  SDL_Renderer* renderer_;
  uint32_t pixelFormat_;
  SdlFont font_;
  std::unordered_map<std::string, TextTexture> text_;
  std::unordered_map<const Picture*, PictureTextures> pictures_;
  std::unordered_map<const Label*, LabelRuns> labels_;
  int outputWidth_ = 1, outputHeight_ = 1;
  int64_t paints_ = 0;
};

}  // namespace engine
