// Painting of draw items: rectangles, name-coloured shapes with captions, and labels run by run.
#include "engine/sdl/SdlPainter.h"

#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TextMarkup.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {
namespace {

constexpr SDL_Color kBarColor{0, 0, 0, 255};
constexpr SDL_Color kScreenColor{24, 26, 32, 255};
// Text textures not drawn for this many paints are released.
constexpr int64_t kTextKeepPaints = 120;
constexpr size_t kCaptionCodePoints = 10;

uint8_t Channel(float c) {
  if (!(c > 0)) return 0;
  return static_cast<uint8_t>(std::lround(std::min(c, 1.0f) * 255));
}

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

int ClampToInt(float v, int lo, int hi) {
  if (!(v > static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<int>(v);
}

uint32_t NameHash(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

Color FromHsv(float hue, float saturation, float value) {
  float c = value * saturation;
  float x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1));
  float m = value - c;
  float r = 0, g = 0, b = 0;
  if (hue < 60) r = c, g = x;
  else if (hue < 120) r = x, g = c;
  else if (hue < 180) g = c, b = x;
  else if (hue < 240) g = x, b = c;
  else if (hue < 300) r = x, b = c;
  else r = c, b = x;
  return {r + m, g + m, b + m, 1};
}

// The first few code points of a name, cut on a UTF-8 character boundary.
std::string Shortened(const std::string& name) {
  size_t count = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && count++ == kCaptionCodePoints)
      return name.substr(0, i);
  }
  return name;
}

std::string WithoutLineBreaks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\n' && c != '\r') out += c;
  return out;
}

void SetDrawColor(SDL_Renderer* renderer, SDL_Color c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }

SDL_FRect ToOutput(const Rect& screen, const Letterbox& box) {
  Vec2 topLeft = box.VirtualToWindow({screen.x, Letterbox::kVirtualHeight - screen.Top()});
  return {topLeft.x, topLeft.y, screen.width * box.Scale(), screen.height * box.Scale()};
}

SDL_Rect ToPixels(const SDL_FRect& r, int outputWidth, int outputHeight) {
  int left = ClampToInt(std::floor(r.x), 0, outputWidth);
  int top = ClampToInt(std::floor(r.y), 0, outputHeight);
  int right = ClampToInt(std::ceil(r.x + r.w), left, outputWidth);
  int bottom = ClampToInt(std::ceil(r.y + r.h), top, outputHeight);
  return {left, top, right - left, bottom - top};
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlPainter::~SdlPainter() {
  for (auto& [key, text] : text_)
    if (text.texture) SDL_DestroyTexture(text.texture);
}

Letterbox SdlPainter::OutputLetterbox() const {
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Letterbox(w, h);
}

Color SdlPainter::NameColor(const std::string& name) {
  uint32_t h = NameHash(name);
  float hue = static_cast<float>(h % 360);
  float saturation = 0.45f + static_cast<float>((h >> 12) & 0xFF) / 255.0f * 0.3f;
  float value = 0.7f + static_cast<float>((h >> 20) & 0xFF) / 255.0f * 0.25f;
  return FromHsv(hue, saturation, value);
}

void SdlPainter::Paint(const Node& root) {
  ++paints_;
  Letterbox box = OutputLetterbox();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SetDrawColor(renderer_, kBarColor);
  SDL_RenderClear(renderer_);
  SDL_FRect screen = ToOutput({0, 0, Letterbox::kVirtualWidth, Letterbox::kVirtualHeight}, box);
  SetDrawColor(renderer_, kScreenColor);
  SDL_RenderFillRectF(renderer_, &screen);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const DrawItem& item : DrawList::Collect(root)) PaintItem(item, box);
  SDL_RenderSetClipRect(renderer_, nullptr);
  DropUnusedText();
}

void SdlPainter::PaintItem(const DrawItem& item, const Letterbox& box) {
  int outputWidth = 1, outputHeight = 1;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  // Nothing is drawn on the bars, and a clipping panel's region limits what lies inside it.
  Rect clip{0, 0, Letterbox::kVirtualWidth, Letterbox::kVirtualHeight};
  if (item.clipped) clip = Rect::Intersect(clip, item.screenClip);
  SDL_Rect clipPixels = ToPixels(ToOutput(clip, box), outputWidth, outputHeight);
  if (clipPixels.w <= 0 || clipPixels.h <= 0) return;
  SDL_RenderSetClipRect(renderer_, &clipPixels);

  SDL_FRect rect = ToOutput(item.screenRect, box);
  switch (item.kind) {
    case DrawKind::FilledRect: {
      SetDrawColor(renderer_, ToSdl(item.color));
      SDL_RenderFillRectF(renderer_, &rect);
      break;
    }
    case DrawKind::Sprite:
      PaintShape(item, rect, static_cast<const Sprite*>(item.widget)->SpriteName(), false);
      break;
    case DrawKind::Texture:
      PaintShape(item, rect, static_cast<const Texture*>(item.widget)->TextureName(), true);
      break;
    case DrawKind::Label:
      PaintLabel(item, *static_cast<const Label*>(item.widget), box, rect);
      break;
  }
}

void SdlPainter::PaintShape(const DrawItem& item, const SDL_FRect& rect, const std::string& name, bool framed) {
  Color base = NameColor(name);
  Color fill{base.r * item.color.r, base.g * item.color.g, base.b * item.color.b, item.color.a};
  SDL_Color c = ToSdl(fill);
  SDL_Color edge{static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2), c.a};
  float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
  std::vector<SDL_Vertex> triangles;
  auto vertex = [&](float x, float y) { triangles.push_back({{x, y}, c, {0, 0}}); };
  // Textures are framed rectangles; sprites take one of three shapes by their name.
  uint32_t shape = framed ? 0 : NameHash(name) % 3;
  if (shape == 0) {
    SetDrawColor(renderer_, c);
    SDL_RenderFillRectF(renderer_, &rect);
    SetDrawColor(renderer_, edge);
    SDL_RenderDrawRectF(renderer_, &rect);
    if (framed) {
      SDL_RenderDrawLineF(renderer_, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
      SDL_RenderDrawLineF(renderer_, rect.x + rect.w, rect.y, rect.x, rect.y + rect.h);
    }
  } else if (shape == 1) {
    constexpr int kSegments = 32;
    for (int i = 0; i < kSegments; ++i) {
      float a0 = static_cast<float>(i) / kSegments * 2 * std::numbers::pi_v<float>;
      float a1 = static_cast<float>(i + 1) / kSegments * 2 * std::numbers::pi_v<float>;
      vertex(cx, cy);
      vertex(cx + std::cos(a0) * rect.w / 2, cy + std::sin(a0) * rect.h / 2);
      vertex(cx + std::cos(a1) * rect.w / 2, cy + std::sin(a1) * rect.h / 2);
    }
  } else {
    for (float side : {-1.0f, 1.0f}) {
      vertex(cx, rect.y);
      vertex(cx + side * rect.w / 2, cy);
      vertex(cx, rect.y + rect.h);
    }
  }
  if (!triangles.empty())
    SDL_RenderGeometry(renderer_, nullptr, triangles.data(), static_cast<int>(triangles.size()), nullptr, 0);
  PaintCaption(name, rect, fill);
}

void SdlPainter::PaintCaption(const std::string& name, const SDL_FRect& rect, Color fill) {
  // A texture's path names it by its last segment.
  std::string caption = Shortened(name.substr(name.rfind('/') + 1));
  if (caption.empty()) return;
  float size = std::min(rect.h * 0.35f, rect.w / (static_cast<float>(caption.size()) * 0.6f));
  if (size < 8) return;
  const TextTexture* text = Text(caption, ClampToInt(size, 8, 64));
  if (!text) return;
  float luminance = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
  uint8_t shade = luminance < 0.55f ? 255 : 0;
  SDL_SetTextureColorMod(text->texture, shade, shade, shade);
  SDL_SetTextureAlphaMod(text->texture, Channel(fill.a));
  float w = std::min(static_cast<float>(text->width), rect.w);
  SDL_FRect dst{rect.x + (rect.w - w) / 2, rect.y + (rect.h - static_cast<float>(text->height)) / 2, w,
                static_cast<float>(text->height)};
  SDL_RenderCopyF(renderer_, text->texture, nullptr, &dst);
}

void SdlPainter::PaintLabel(const DrawItem& item, const Label& label, const Letterbox& box, const SDL_FRect& rect) {
  int fontSize = label.FontSize();
  float scale = item.pixelScale * box.Scale();
  float lineHeight = static_cast<float>(TextMarkup::LineHeight(fontSize)) * scale;
  int pixelSize = ClampToInt(static_cast<float>(fontSize) * scale, 1, 512);
  float top = rect.y;
  for (const TextLine& line : label.Lines()) {
    float lineWidth = static_cast<float>(line.width) * scale;
    float x = rect.x;
    if (label.Align() == TextAlign::Center) x += (rect.w - lineWidth) / 2;
    if (label.Align() == TextAlign::Right) x += rect.w - lineWidth;
    for (const TextRun& run : line.runs) {
      std::string text = WithoutLineBreaks(run.text);
      float boxWidth = static_cast<float>(TextMarkup::Width(text, fontSize)) * scale;
      const TextTexture* drawn = text.empty() ? nullptr : Text(text, pixelSize);
      if (drawn) {
        SDL_Color c = ToSdl({run.color.r, run.color.g, run.color.b, run.color.a * item.color.a});
        SDL_SetTextureColorMod(drawn->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(drawn->texture, c.a);
        float w = std::min(static_cast<float>(drawn->width), boxWidth);
        float h = static_cast<float>(drawn->height);
        // A mirrored label is drawn flipped about its own rectangle.
        float left = item.mirrored ? 2 * rect.x + rect.w - x - w : x;
        SDL_FRect dst{left, top + (lineHeight - h) / 2, w, h};
        SDL_RenderCopyExF(renderer_, drawn->texture, nullptr, &dst, 0, nullptr,
                          item.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        if (run.underline) {
          float underLeft = item.mirrored ? 2 * rect.x + rect.w - x - boxWidth : x;
          SDL_FRect under{underLeft, top + lineHeight * 0.9f, boxWidth, std::max(1.0f, scale * 2)};
          SetDrawColor(renderer_, c);
          SDL_RenderFillRectF(renderer_, &under);
        }
      }
      x += boxWidth;
    }
    top += lineHeight;
  }
  PaintCaret(item, label, rect, lineHeight);
}

void SdlPainter::PaintCaret(const DrawItem& item, const Label& label, const SDL_FRect& rect, float lineHeight) {
  InputField* field = InputField::Selected();
  if (!field || !field->GetNode() || label.Text() != field->DisplayText()) return;
  const Node* node = label.GetNode();
  while (node && node != field->GetNode()) node = node->Parent();
  if (!node) return;
  const auto& lines = label.Lines();
  float scale = lineHeight / static_cast<float>(TextMarkup::LineHeight(label.FontSize()));
  float lineWidth = lines.empty() ? 0 : static_cast<float>(lines.back().width) * scale;
  float x = rect.x + lineWidth;
  if (label.Align() == TextAlign::Center) x = rect.x + (rect.w + lineWidth) / 2;
  if (label.Align() == TextAlign::Right) x = rect.x + rect.w;
  float top = rect.y + lineHeight * static_cast<float>(lines.empty() ? 0 : lines.size() - 1);
  SDL_FRect caret{x + scale * 2, top + lineHeight * 0.1f, std::max(1.0f, scale * 3), lineHeight * 0.8f};
  SetDrawColor(renderer_, ToSdl(item.color));
  SDL_RenderFillRectF(renderer_, &caret);
}

const SdlPainter::TextTexture* SdlPainter::Text(const std::string& text, int pixelSize) {
  std::string key = std::to_string(pixelSize) + '\x1f' + text;
  auto it = text_.find(key);
  if (it == text_.end()) {
    TextTexture made;
    if (TTF_Font* font = font_.AtSize(pixelSize)) {
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        made.width = surface->w;
        made.height = surface->h;
        SDL_FreeSurface(surface);
      }
    }
    if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    it = text_.emplace(std::move(key), made).first;
  }
  it->second.lastPaint = paints_;
  return it->second.texture ? &it->second : nullptr;
}

void SdlPainter::DropUnusedText() {
  if (paints_ % kTextKeepPaints != 0) return;
  for (auto it = text_.begin(); it != text_.end();) {
    if (it->second.lastPaint + kTextKeepPaints < paints_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = text_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
