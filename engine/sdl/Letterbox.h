// Fits the 1920 x 1080 virtual screen into a window of any size, keeping its shape, with bars.
#pragma once

#include "engine/Vector.h"

namespace engine {

class Letterbox {
 public:
  static constexpr float kVirtualWidth = 1920;
  static constexpr float kVirtualHeight = 1080;

  // The fit for a window of this size in pixels (a size below 1 counts as 1).
  Letterbox(int windowWidth, int windowHeight);

  // Window pixels per virtual pixel.
  float Scale() const { return scale_; }
  // Where the virtual screen's top-left corner lies in the window.
  Vec2 Offset() const { return offset_; }
  // The virtual-screen point under a window point (outside 0..1920 x 0..1080 on the bars).
  Vec2 WindowToVirtual(Vec2 window) const;
  // The window point of a virtual-screen point.
  Vec2 VirtualToWindow(Vec2 virtualPoint) const;

 private:
  float scale_;
  Vec2 offset_;
};

}  // namespace engine
