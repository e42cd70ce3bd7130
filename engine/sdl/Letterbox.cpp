// Letterbox arithmetic: the smaller of the two axis scales, the rest split evenly into bars.
#include "engine/sdl/Letterbox.h"

#include <algorithm>

namespace engine {

Letterbox::Letterbox(int windowWidth, int windowHeight) {
  float w = static_cast<float>(std::max(1, windowWidth));
  float h = static_cast<float>(std::max(1, windowHeight));
  scale_ = std::min(w / kVirtualWidth, h / kVirtualHeight);
  offset_ = {(w - kVirtualWidth * scale_) / 2, (h - kVirtualHeight * scale_) / 2};
}

Vec2 Letterbox::WindowToVirtual(Vec2 window) const { return (window - offset_) * (1 / scale_); }

Vec2 Letterbox::VirtualToWindow(Vec2 virtualPoint) const { return virtualPoint * scale_ + offset_; }

}  // namespace engine
