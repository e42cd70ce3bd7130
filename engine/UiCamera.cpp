// Conversions between virtual-screen pixels and world units.
#include "engine/UiCamera.h"

namespace engine {

// Shifts by half the screen, then divides by pixels per unit: screen (1500, 540) becomes world (1,
// 0).
Vec3 UiCamera::ScreenToWorld(Vec2 screen) {
  return {(screen.x - kScreenWidth * 0.5f) / kPixelsPerUnit, (screen.y - kScreenHeight * 0.5f) / kPixelsPerUnit, 0};
}

Vec2 UiCamera::WorldToScreen(Vec3 world) {
  return {world.x * kPixelsPerUnit + kScreenWidth * 0.5f, world.y * kPixelsPerUnit + kScreenHeight * 0.5f};
}

// Only the corner needs the centre offset; width and height are lengths, so they just scale.
Rect UiCamera::WorldToScreen(const Rect& world) {
  Vec2 corner = WorldToScreen(Vec3{world.x, world.y, 0});
  return {corner.x, corner.y, world.width * kPixelsPerUnit, world.height * kPixelsPerUnit};
}

}  // namespace engine
