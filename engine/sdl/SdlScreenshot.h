// Renders the tree into an image of its own with the software renderer, so no display is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Node;

class SdlScreenshot {
 public:
  // The tree under root painted as the window paints it, into width x height RGBA pixels (rows top to
  // bottom); empty with a logged error when the renderer cannot be made.
  static std::vector<uint8_t> Render(const Node& root, int width = 1920, int height = 1080);
  // Renders the tree at the virtual screen's size and writes it as a compressed PNG straight from the
  // rendered surface; false (logged) when the name does not end in ".png" or rendering or writing fails.
  static bool Save(const Node& root, const std::string& path);
};

}  // namespace engine
