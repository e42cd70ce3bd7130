// Small helpers for writing SVG text: numbers, colours and their mixes, gradients.
#pragma once

#include <cstdio>
#include <string>

#include "tools/picture-build/PictureMap.h"

namespace svg {

// A number with two decimals (the C locale's point), so the same drawing always gives the same text.
inline std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

inline std::string Hex(MapColor c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

// a and b mixed, t = 0 giving a and t = 1 giving b.
inline MapColor Mix(MapColor a, MapColor b, double t) {
  auto channel = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t + 0.5); };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}
inline MapColor Lighter(MapColor c, double t) { return Mix(c, {255, 255, 255}, t); }
inline MapColor Darker(MapColor c, double t) { return Mix(c, {0, 0, 0}, t); }

// A top-to-bottom linear gradient definition between two colours, in the space of the shape that uses it
// (or of the user units, from y1 to y2, when given).
inline std::string VerticalGradient(const std::string& id, MapColor top, MapColor bottom) {
  return "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
         Hex(top) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(bottom) + "\"/></linearGradient>";
}
inline std::string VerticalGradient(const std::string& id, MapColor top, MapColor bottom, double y1, double y2) {
  return "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + Num(y1) +
         "\" x2=\"0\" y2=\"" + Num(y2) + "\"><stop offset=\"0\" stop-color=\"" + Hex(top) +
         "\"/><stop offset=\"1\" stop-color=\"" + Hex(bottom) + "\"/></linearGradient>";
}

// A radial glow of one colour fading to nothing at its edge.
inline std::string Glow(const std::string& id, MapColor colour, double opacity) {
  return "<radialGradient id=\"" + id + "\"><stop offset=\"0\" stop-color=\"" + Hex(colour) + "\" stop-opacity=\"" +
         Num(opacity) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(colour) + "\" stop-opacity=\"0\"/></radialGradient>";
}

inline std::string Rect(double x, double y, double w, double h, double r, const std::string& fill,
                        const std::string& extra = "") {
  return "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" rx=\"" +
         Num(r) + "\" fill=\"" + fill + "\"" + (extra.empty() ? "" : " " + extra) + "/>";
}

inline std::string Circle(double cx, double cy, double r, const std::string& fill, const std::string& extra = "") {
  return "<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\" fill=\"" + fill + "\"" +
         (extra.empty() ? "" : " " + extra) + "/>";
}

inline std::string Ellipse(double cx, double cy, double rx, double ry, const std::string& fill,
                           const std::string& extra = "") {
  return "<ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(rx) + "\" ry=\"" + Num(ry) +
         "\" fill=\"" + fill + "\"" + (extra.empty() ? "" : " " + extra) + "/>";
}

}  // namespace svg
