// Rasterises an SVG document with librsvg into a PNG file.
#pragma once

#include <string>

class Rasterise {
 public:
  // Renders the document at its own size and writes it as a PNG file; false (the reason in error) when
  // librsvg refuses the document or the file cannot be written.
  static bool ToPng(const std::string& svgText, int width, int height, const std::string& path, std::string* error);
};
