// Painting of draw items: pictures (plain and nine-slice), framed or flat rectangles, and labels run by run.
#include "engine/sdl/SdlPainter.h"

#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TextMarkup.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Turns a node tree into SDL render calls, once per Paint. Paint clears the output, fills the
// letterboxed screen area and hands the collected draw items in list order to PaintItem, which
// sets the clip and picks the routine for the item's kind. Textures for pictures and text, and the
// run layout of labels, are cached between paints and stamped with the paint counter when used.
// DropUnused ends the paint by releasing entries whose stamp is too old, with labels handled
// before the text textures they point at.
constexpr SDL_Color kBarColor{0, 0, 0, 255};
constexpr SDL_Color kScreenColor{24, 26, 32, 255};
// Text, picture and label caches not drawn for this many paints are released.
constexpr int64_t kKeepPaints = 120;
// The UI atlas's frames that filled rectangles are drawn with.
constexpr const char* kPanelFrame = "frame_panel";
constexpr const char* kButtonFrame = "frame_button";
// A sprite without a picture shows as a faint panel of this alpha, so the gap is seen but nothing is named.
constexpr float kMissingAlpha = 0.35f;

// The negated test also sends NaN to 0, which a plain c <= 0 would let through to the rounding.
// 0.5 becomes 127.5 and rounds to 128.
uint8_t Channel(float c) {
  if (!(c > 0)) return 0;
  return static_cast<uint8_t>(std::lround(std::min(c, 1.0f) * 255));
}

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Both limits are tested before the cast, because converting a float outside the int range is
// undefined; NaN fails the first comparison and yields lo.
int ClampToInt(float v, int lo, int hi) {
  if (!(v > static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<int>(v);
}

std::string WithoutLineBreaks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\n' && c != '\r') out += c;
  return out;
}

void SetDrawColor(SDL_Renderer* renderer, SDL_Color c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }

// Screen rectangles have y growing upwards from the lower edge, the window has it growing
// downwards, so the top edge is subtracted from the virtual height. In a 1920 x 1200 window (scale
// 1, bars of 60) a rectangle at y 0 of height 100 has its top at 1080 - 100 + 60 = 1040.
SDL_FRect ToOutput(const Rect& screen, const Letterbox& box) {
  Vec2 topLeft = box.VirtualToWindow({screen.x, Letterbox::kVirtualHeight - screen.Top()});
  return {topLeft.x, topLeft.y, screen.width * box.Scale(), screen.height * box.Scale()};
}

// Rounds outwards so partly covered pixels are kept: x 10.4 with width 5.2 gives left 10, right
// 16, width 6. Using left and top as the lower limits for right and bottom keeps the size from
// going negative when the rectangle lies off the output.
SDL_Rect ToPixels(const SDL_FRect& r, int outputWidth, int outputHeight) {
  int left = ClampToInt(std::floor(r.x), 0, outputWidth);
  int top = ClampToInt(std::floor(r.y), 0, outputHeight);
  int right = ClampToInt(std::ceil(r.x + r.w), left, outputWidth);
  int bottom = ClampToInt(std::ceil(r.y + r.h), top, outputHeight);
  return {left, top, right - left, bottom - top};
}

// Whether every pixel of a nine-slice picture's middle is opaque (then it is copied without blending).
bool OpaqueMiddle(const Picture& picture) {
  const Image& image = picture.image;
  int s = picture.slice;
  // Slices that leave no middle at all answer false, so the loops below have at least one pixel to
  // judge.
  if (s <= 0 || image.width <= 2 * s || image.height <= 2 * s) return false;
  for (int y = s; y < image.height - s; ++y)
    for (int x = s; x < image.width - s; ++x)
      if (image.At(x, y)[3] != 255) return false;
  return true;
}

// Whether the middle of a nine-slice picture is one opaque colour (then it is drawn as a plain fill).
bool UniformMiddle(const Picture& picture, Color& colour) {
  const Image& image = picture.image;
  int s = picture.slice;
  if (s <= 0 || image.width <= 2 * s || image.height <= 2 * s) return false;
  const uint8_t* first = image.At(s, s);
  if (first[3] != 255) return false;
  for (int y = s; y < image.height - s; ++y)
    for (int x = s; x < image.width - s; ++x)
      if (!std::equal(first, first + 4, image.At(x, y))) return false;
  // The colour is written only on success; the caller's value is untouched when the answer is
  // false.
  colour = {first[0] / 255.0f, first[1] / 255.0f, first[2] / 255.0f, 1};
  return true;
}

Color Tinted(Color base, Color tint) { return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a}; }

// The format with an alpha channel laid out as the output's pixels are, so copies need no per-pixel conversion.
uint32_t WithAlpha(uint32_t format) {
  // Each format returned here has four bytes per pixel, which Upload relies on when it reuses the
  // source pitch and byte count for the converted pixels.
  switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_BGRA8888: return format;
    case SDL_PIXELFORMAT_BGR888: return SDL_PIXELFORMAT_ABGR8888;
    default: return SDL_PIXELFORMAT_ARGB8888;
  }
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, uint32_t pixelFormat)
    : renderer_(renderer), pixelFormat_(WithAlpha(pixelFormat)) {}

// Creates a static texture in the chosen format and fills it from the RGBA bytes, converting
// through a temporary buffer when the layouts differ. The caller owns the result and must cope
// with nullptr.
SDL_Texture* SdlPainter::Upload(const Image& image) {
  SDL_Texture* texture = SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (texture == nullptr) return nullptr;
  const int pitch = image.width * 4;
  if (pixelFormat_ == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), pitch);
  } else {
    std::vector<uint8_t> converted(image.rgba.size());
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), pitch, pixelFormat_,
                      converted.data(), pitch);
    SDL_UpdateTexture(texture, nullptr, converted.data(), pitch);
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// The textures belong to the renderer that made them, so the painter has to be destroyed while
// that renderer still exists. The renderer itself is not released here.
SdlPainter::~SdlPainter() {
  for (auto& [key, text] : text_)
    if (text.texture) SDL_DestroyTexture(text.texture);
  for (auto& [key, textures] : pictures_)
    for (PictureLevel& level : textures.levels)
      if (level.texture) SDL_DestroyTexture(level.texture);
}

Letterbox SdlPainter::OutputLetterbox() const { return Letterbox(outputWidth_, outputHeight_); }

void SdlPainter::Paint(const Node& root) {
  // Advanced before anything is drawn, so whatever this paint touches carries the same stamp when
  // DropUnused compares ages at the end.
  ++paints_;
  SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
  Letterbox box = OutputLetterbox();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SetDrawColor(renderer_, kBarColor);
  SDL_RenderClear(renderer_);
  SDL_FRect screen = ToOutput({0, 0, Letterbox::kVirtualWidth, Letterbox::kVirtualHeight}, box);
  SetDrawColor(renderer_, kScreenColor);
  SDL_RenderFillRectF(renderer_, &screen);
  for (const DrawItem& item : DrawList::Collect(root)) PaintItem(item, box);
  SDL_RenderSetClipRect(renderer_, nullptr);
  DropUnused();
}

void SdlPainter::PaintItem(const DrawItem& item, const Letterbox& box) {
  // Nothing is drawn on the bars, and a clipping panel's region limits what lies inside it.
  Rect clip{0, 0, Letterbox::kVirtualWidth, Letterbox::kVirtualHeight};
  if (item.clipped) clip = Rect::Intersect(clip, item.screenClip);
  SDL_Rect clipPixels = ToPixels(ToOutput(clip, box), outputWidth_, outputHeight_);
  // An item clipped away entirely returns before its caches are stamped, so its textures age as
  // unused while it stays out of view.
  if (clipPixels.w <= 0 || clipPixels.h <= 0) return;
  SDL_RenderSetClipRect(renderer_, &clipPixels);

  SDL_FRect rect = ToOutput(item.screenRect, box);
  float scale = box.Scale() * item.pixelScale;
  switch (item.kind) {
    case DrawKind::FilledRect:
      PaintFilled(item, rect, scale);
      break;
    case DrawKind::Sprite: {
      auto* sprite = static_cast<const Sprite*>(item.widget);
      if (!PaintPicture(item, rect, Pictures::ForSprite(sprite->AtlasName(), sprite->SpriteName()), scale))
        PaintMissing(item, rect, scale);
      break;
    }
    case DrawKind::Texture: {
      auto* texture = static_cast<const Texture*>(item.widget);
      Pictures::Ptr picture =
          texture->Pixels() ? Pictures::ForBytes(texture->Pixels()) : Pictures::ForTexture(texture->TextureName());
      // A texture widget that names no picture draws nothing, while one whose picture cannot be
      // painted gets the faint panel.
      if (texture->HasPicture() && !PaintPicture(item, rect, picture, scale)) PaintMissing(item, rect, scale);
      break;
    }
    case DrawKind::Label:
      PaintLabel(item, *static_cast<const Label*>(item.widget), box, rect);
      break;
  }
}

void SdlPainter::FillRect(const SDL_FRect& rect, Color color) {
  SDL_Color c = ToSdl(color);
  // Decided on the rounded alpha: 0.999 becomes 255 and is copied without blending.
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SetDrawColor(renderer_, c);
  SDL_RenderFillRectF(renderer_, &rect);
}

// Draws the atlas frame when there is one with slices and a usable texture; otherwise it falls
// through to a flat fill, so a missing atlas still leaves a visible rectangle.
void SdlPainter::PaintFilled(const DrawItem& item, const SDL_FRect& rect, float scale) {
  if (item.frame != DrawFrame::Flat) {
    const char* frame = item.frame == DrawFrame::Button ? kButtonFrame : kPanelFrame;
    Pictures::Ptr picture = Pictures::ForSprite(Pictures::kDefaultAtlas, frame);
    if (picture && picture->slice > 0 && PaintNineSlice(TexturesOf(picture), *picture, rect, item.color, scale))
      return;
  }
  FillRect(rect, item.color);
}

// Works on a copy of the item, keeping its alpha as a factor: a fully opaque sprite becomes a grey
// panel of alpha 0.35. PaintFilled has its own flat fallback, so this path cannot loop back here.
void SdlPainter::PaintMissing(const DrawItem& item, const SDL_FRect& rect, float scale) {
  DrawItem faint = item;
  faint.frame = DrawFrame::Panel;
  faint.color = {0.5f, 0.5f, 0.5f, item.color.a * kMissingAlpha};
  PaintFilled(faint, rect, scale);
}

SdlPainter::PictureTextures& SdlPainter::TexturesOf(const Pictures::Ptr& picture) {
  PictureTextures& textures = pictures_[picture.get()];
  // An empty Ptr marks an entry the lookup has just created. The two scans of the middle read many
  // pixels, so they run once per cached picture and not on each paint.
  if (!textures.picture) {
    textures.picture = picture;
    textures.uniformMiddle = UniformMiddle(*picture, textures.middle);
    textures.opaqueMiddle = OpaqueMiddle(*picture);
  }
  textures.lastPaint = paints_;
  return textures;
}

SDL_Texture* SdlPainter::Level(PictureTextures& textures, size_t index) {
  if (index >= textures.levels.size()) textures.levels.resize(index + 1);
  PictureLevel& level = textures.levels[index];
  if (!level.made) {
    // Only the levels that are drawn are made and uploaded: a large backdrop shown at half size never
    // uploads its full size.
    level.made = true;
    if (index == 0) {
      level.texture = Upload(textures.picture->image);
    } else {
      // Starts from the full image each time, so level 2 can be made by halving twice without
      // level 1 ever being uploaded.
      Image image = textures.picture->image.Halved();
      for (size_t i = 1; i < index; ++i) image = image.Halved();
      level.texture = Upload(image);
    }
  }
  return level.texture;
}

// Picks the smallest halving that is still at least as large as the drawn size, so linear scaling
// does not skip many pixels. For a 1000 x 600 picture drawn at 240 x 144, 500 x 300 and 250 x 150
// pass but 125 x 75 does not, which gives index 2.
SDL_Texture* SdlPainter::LevelFor(PictureTextures& textures, float drawnWidth, float drawnHeight) {
  size_t index = 0;
  int w = textures.picture->image.width, h = textures.picture->image.height;
  while (w > 1 && h > 1 && static_cast<float>((w + 1) / 2) >= drawnWidth &&
         static_cast<float>((h + 1) / 2) >= drawnHeight) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
    ++index;
  }
  return Level(textures, index);
}

bool SdlPainter::PaintPicture(const DrawItem& item, const SDL_FRect& rect, const Pictures::Ptr& picture, float scale) {
  if (!picture) return false;
  PictureTextures& textures = TexturesOf(picture);
  if (picture->slice > 0) return PaintNineSlice(textures, *picture, rect, item.color, scale);
  // A plain picture keeps its proportions, as large as fits and centred.
  const Image& image = picture->image;
  // The tighter axis decides: a 400 x 200 picture in a 300 x 300 rectangle gets min(0.75, 1.5) =
  // 0.75, so it is drawn 300 x 150 with 75 free above and below.
  float fit = std::min(rect.w / static_cast<float>(image.width), rect.h / static_cast<float>(image.height));
  float w = static_cast<float>(image.width) * fit, h = static_cast<float>(image.height) * fit;
  SDL_FRect dst{rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
  SDL_Texture* texture = LevelFor(textures, w, h);
  if (texture == nullptr) return false;
  SDL_Color c = ToSdl(item.color);
  // Colour, alpha and blend mode stay on the texture, which other items may share, so they are set
  // again for each draw.
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_SetTextureBlendMode(texture, picture->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0, nullptr, item.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  return true;
}

bool SdlPainter::PaintNineSlice(PictureTextures& textures, const Picture& picture, const SDL_FRect& rect, Color tint,
                                float scale) {
  // The slice width is measured in pixels of the full picture, so the source cuts below fit level
  // 0 only.
  SDL_Texture* texture = Level(textures, 0);
  if (texture == nullptr) return false;
  const int s = picture.slice, w = picture.image.width, h = picture.image.height;
  // Corners are drawn at one virtual pixel per picture pixel, shrunk where the widget is smaller than two.
  float corner = std::min({static_cast<float>(s) * scale, rect.w / 2, rect.h / 2});
  SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  // Four cuts per axis bound the three columns and rows. A 64-pixel picture with slice 16 is cut
  // at 0, 16, 48, 64; drawn 200 wide with a corner of 8, these land at offsets 0, 8, 192, 200, so
  // only the middle stretches.
  const int srcX[4] = {0, s, w - s, w}, srcY[4] = {0, s, h - s, h};
  const float dstX[4] = {rect.x, rect.x + corner, rect.x + rect.w - corner, rect.x + rect.w};
  const float dstY[4] = {rect.y, rect.y + corner, rect.y + rect.h - corner, rect.y + rect.h};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      SDL_FRect dst{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
      // Empty cells occur when the rectangle has no room between its corners, or no size at all.
      if (dst.w <= 0 || dst.h <= 0) continue;
      bool middle = row == 1 && col == 1;
      if (middle && textures.uniformMiddle) {
        // The fill bypasses the texture and its colour mod, so the tint is multiplied in by hand.
        // It changes only the renderer's draw state, leaving the texture's mods intact for the
        // remaining cells.
        FillRect(dst, Tinted(textures.middle, tint));
        continue;
      }
      SDL_SetTextureBlendMode(texture, middle && textures.opaqueMiddle && c.a == 255 ? SDL_BLENDMODE_NONE
                                                                                     : SDL_BLENDMODE_BLEND);
      SDL_Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
      SDL_RenderCopyF(renderer_, texture, &src, &dst);
    }
  }
  return true;
}

// Returns the cached layout of a label, rebuilding it when the text, font size, width limit,
// markup setting or pixel size differs. Alignment and run colours are not part of the comparison
// because PaintLabel reads them from the label on each paint.
SdlPainter::LabelRuns& SdlPainter::RunsOf(const Label& label, int pixelSize) {
  LabelRuns& cached = labels_[&label];
  cached.lastPaint = paints_;
  if (cached.pixelSize == pixelSize && cached.fontSize == label.FontSize() && cached.maxWidth == label.MaxWidth() &&
      cached.markup == label.Markup() && cached.text == label.Text())
    return cached;
  cached.text = label.Text();
  cached.fontSize = label.FontSize();
  cached.maxWidth = label.MaxWidth();
  cached.markup = label.Markup();
  cached.pixelSize = pixelSize;
  cached.runs.clear();
  cached.boxWidths.clear();
  for (const TextLine& line : label.Lines()) {
    for (const TextRun& run : line.runs) {
      std::string text = WithoutLineBreaks(run.text);
      cached.boxWidths.push_back(static_cast<float>(TextMarkup::Width(text, label.FontSize())));
      // An empty run still gets an entry in both lists, because PaintLabel steps through them with
      // one index that must stay in line with the label's runs.
      cached.runs.push_back(text.empty() ? nullptr : Text(text, pixelSize));
    }
  }
  return cached;
}

void SdlPainter::PaintLabel(const DrawItem& item, const Label& label, const Letterbox& box, const SDL_FRect& rect) {
  int fontSize = label.FontSize();
  float scale = item.pixelScale * box.Scale();
  float lineHeight = static_cast<float>(TextMarkup::LineHeight(fontSize)) * scale;
  // Truncated to whole pixels: font size 30 at scale 0.75 is 22.5 and asks for 22. The limits
  // match the range SdlFont::AtSize accepts.
  int pixelSize = ClampToInt(static_cast<float>(fontSize) * scale, 1, 512);
  LabelRuns& runs = RunsOf(label, pixelSize);
  const auto& lines = label.Lines();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  float top = rect.y;
  size_t index = 0;
  for (const TextLine& line : lines) {
    float lineWidth = static_cast<float>(line.width) * scale;
    float x = rect.x;
    if (label.Align() == TextAlign::Center) x += (rect.w - lineWidth) / 2;
    if (label.Align() == TextAlign::Right) x += rect.w - lineWidth;
    for (const TextRun& run : line.runs) {
      if (index >= runs.runs.size()) break;
      // Runs advance by the width TextMarkup measured, not by the texture's width, so the drawn
      // line agrees with line.width used for alignment above.
      float boxWidth = runs.boxWidths[index] * scale;
      TextTexture* drawn = runs.runs[index++];
      if (drawn) {
        // RunsOf skips Text when its cache matches, so the texture's age has to be renewed here.
        drawn->lastPaint = paints_;
        SDL_Color c = ToSdl({run.color.r, run.color.g, run.color.b, run.color.a * item.color.a});
        SDL_SetTextureColorMod(drawn->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(drawn->texture, c.a);
        // A texture wider than its measured box is squeezed to fit, so it cannot run into the next
        // run; a narrower one is not stretched.
        float w = std::min(static_cast<float>(drawn->width), boxWidth);
        float h = static_cast<float>(drawn->height);
        // A mirrored label is drawn flipped about its own rectangle.
        float left = item.mirrored ? 2 * rect.x + rect.w - x - w : x;
        SDL_FRect dst{left, top + (lineHeight - h) / 2, w, h};
        SDL_RenderCopyExF(renderer_, drawn->texture, nullptr, &dst, 0, nullptr,
                          item.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        if (run.underline) {
          // Mirrors the whole box rather than the glyph width. With the label at 100 to 300, x 110
          // and a box of 50, the result is 400 - 110 - 50 = 240: the margin of 10 moves from the
          // left side to the right.
          float underLeft = item.mirrored ? 2 * rect.x + rect.w - x - boxWidth : x;
          FillRect({underLeft, top + lineHeight * 0.9f, boxWidth, std::max(1.0f, scale * 2)},
                   {run.color.r, run.color.g, run.color.b, run.color.a * item.color.a});
        }
      }
      x += boxWidth;
    }
    top += lineHeight;
  }
  PaintCaret(item, label, rect, lineHeight);
}

// Draws the caret after the last line of the selected field's label. The label must show exactly
// the field's display text and sit on the field's node or below it, which rules out the field's
// other labels and equal text elsewhere.
void SdlPainter::PaintCaret(const DrawItem& item, const Label& label, const SDL_FRect& rect, float lineHeight) {
  InputField* field = InputField::Selected();
  if (!field || !field->GetNode() || label.Text() != field->DisplayText()) return;
  const Node* node = label.GetNode();
  while (node && node != field->GetNode()) node = node->Parent();
  if (!node) return;
  const auto& lines = label.Lines();
  // Recovers the output scale by dividing out the unscaled line height that PaintLabel multiplied
  // in.
  float scale = lineHeight / static_cast<float>(TextMarkup::LineHeight(label.FontSize()));
  float lineWidth = lines.empty() ? 0 : static_cast<float>(lines.back().width) * scale;
  float x = rect.x + lineWidth;
  // The end of a centred line: with a rectangle 200 wide and a line of 80, the line starts at 60
  // and ends at 140, which is (200 + 80) / 2.
  if (label.Align() == TextAlign::Center) x = rect.x + (rect.w + lineWidth) / 2;
  if (label.Align() == TextAlign::Right) x = rect.x + rect.w;
  float top = rect.y + lineHeight * static_cast<float>(lines.empty() ? 0 : lines.size() - 1);
  FillRect({x + scale * 2, top + lineHeight * 0.1f, std::max(1.0f, scale * 3), lineHeight * 0.8f}, item.color);
}

SdlPainter::TextTexture* SdlPainter::Text(const std::string& text, int pixelSize) {
  // The separator keeps size and text apart; without it, size 1 with text "23" and size 12 with
  // text "3" would share the key "123".
  std::string key = std::to_string(pixelSize) + '\x1f' + text;
  auto it = text_.find(key);
  if (it == text_.end()) {
    TextTexture made;
    if (TTF_Font* font = font_.AtSize(pixelSize)) {
      // Rendered in white because the colour mod multiplies: one texture then serves any run
      // colour.
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        made.width = surface->w;
        made.height = surface->h;
        SDL_FreeSurface(surface);
      }
    }
    if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    // A failed rendering is stored too, as an entry without a texture, so it is not retried until
    // the entry is dropped. Labels keep pointers to these entries, so an entry may be erased only
    // when no cached label refers to it.
    it = text_.emplace(std::move(key), made).first;
  }
  it->second.lastPaint = paints_;
  return it->second.texture ? &it->second : nullptr;
}

// Sweeps once per kKeepPaints paints. At paint 240, an entry last used in paint 119 is stale (119
// + 120 < 240), while one used in paint 120 stays.
void SdlPainter::DropUnused() {
  if (paints_ % kKeepPaints != 0) return;
  auto stale = [this](int64_t lastPaint) { return lastPaint + kKeepPaints < paints_; };
  // Labels go first: their runs point at text textures.
  std::erase_if(labels_, [&](const auto& entry) { return stale(entry.second.lastPaint); });
  // Lifts the stamp of each text texture to at least that of any label kept above. Since that
  // label is not stale, neither are its textures, and no cached run is left pointing at an erased
  // entry.
  for (auto& [key, runs] : labels_)
    for (TextTexture* run : runs.runs)
      if (run) run->lastPaint = std::max(run->lastPaint, runs.lastPaint);
  for (auto it = text_.begin(); it != text_.end();) {
    if (stale(it->second.lastPaint)) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = text_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (stale(it->second.lastPaint)) {
      for (PictureLevel& level : it->second.levels)
        if (level.texture) SDL_DestroyTexture(level.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
