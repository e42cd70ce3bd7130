// The UI camera: conversion between virtual-screen pixels and world units.
#pragma once

#include "engine/Rect.h"
#include "engine/Vector.h"

namespace engine {

// The virtual screen is 1920 x 1080 pixels with its origin at the lower-left corner; world units
// have their origin at the screen centre, y up, and 1080 pixels make 2 units. The UI root node
// has the scale kUiRootScale, so widgets under it are laid out in pixels.
class UiCamera {
 public:
  static constexpr float kScreenWidth = 1920;
  static constexpr float kScreenHeight = 1080;
  static constexpr float kPixelsPerUnit = 540;
  static constexpr float kUiRootScale = 2.0f / 1080.0f;

  // World point (z 0) under a screen point.
  static Vec3 ScreenToWorld(Vec2 screen);
  // Screen point of a world point (z ignored).
  static Vec2 WorldToScreen(Vec3 world);
  // A world rectangle in screen pixels.
  static Rect WorldToScreen(const Rect& world);
};

}  // namespace engine
