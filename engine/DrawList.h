// What a back end draws: the active tree's widgets in draw order with their final draw state.
#pragma once

#include <vector>

#include "engine/Rect.h"
#include "engine/Vector.h"

namespace engine {

class Node;
class Widget;

enum class DrawKind {
  FilledRect,  // a Sprite without a sprite name, or a plain Widget: a rectangle in its colour (see DrawFrame)
  Sprite,      // a Sprite with a sprite name: read Sprite::AtlasName / SpriteName
  Texture,     // read Texture::TextureName / Pixels
  Label,       // read Label::Lines (colour runs; multiply each run's alpha by color.a), FontSize, Align
};

// How a filled rectangle is drawn: as the UI atlas's nine-slice panel or button frame tinted by its
// colour, or flat where a frame would not fit (a screen-wide mask or background, a line, a thin bar).
enum class DrawFrame {
  Flat,
  Panel,   // a rounded, bordered panel ("frame_panel")
  Button,  // a raised button ("frame_button"): the widget's node or its parent has a Button
};

struct DrawItem {
  DrawKind kind = DrawKind::FilledRect;
  DrawFrame frame = DrawFrame::Flat;  // filled rectangles only
  const Widget* widget = nullptr;  // cast to Label, Sprite or Texture by kind
  Rect worldRect;                  // world units
  Rect screenRect;                 // virtual-screen pixels, origin lower-left
  Color color;                     // Widget::FinalColor: colour with panel alphas applied
  float pixelScale = 1;            // screen pixels per widget pixel (font sizes scale by it)
  bool mirrored = false;
  bool clipped = false;            // whether screenClip limits the drawing
  Rect screenClip;                 // virtual-screen pixels
};

class DrawList {
 public:
  // The widgets of every active, enabled component under root, parents before children and
  // siblings in order (later items draw over earlier ones); wholly clipped and fully transparent
  // widgets are left out.
  static std::vector<DrawItem> Collect(const Node& root);
};

}  // namespace engine
