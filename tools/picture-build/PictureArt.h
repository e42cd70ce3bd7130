// Turns a resolved recipe into the SVG document of its picture: badges, glyphs, silhouettes, cards, frames, scenes.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "tools/picture-build/PictureMap.h"

// The icons of content/pictures/icons: the drawing inside each SVG and its view box.
class IconLibrary {
 public:
  struct Icon {
    std::string body;  // the elements inside the root <svg>
    double width = 512, height = 512;
  };
  // Reads the named icons from a folder of <name>.svg files; false (the reason in error) when one is missing
  // or not an SVG document.
  bool Load(const std::string& folder, const std::set<std::string>& names, std::string* error);
  // The icon of a name, or null when it was not loaded.
  const Icon* Find(const std::string& name) const;

 private:
  std::map<std::string, Icon> icons_;
};

class PictureArt {
 public:
  // The SVG document (width x height pixels) that draws the recipe; nothing (the reason in error) when it
  // names an icon that is not loaded or a scene theme that does not exist.
  static std::optional<std::string> Svg(const Recipe& recipe, const IconLibrary& icons, std::string* error);
  // The nine-slice border of a recipe's picture in pixels (0 for a plain picture).
  static int Slice(const Recipe& recipe);
};
