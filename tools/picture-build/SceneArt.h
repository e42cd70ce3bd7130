// Seeded painting of backdrops as SVG: sky, clouds and layered hills, forests, mountains, volcanoes, dungeon walls
// and halls. The same entry and seed always give the same drawing.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class SceneArt {
 public:
  // The SVG elements of a scene of this size (without the <svg> root); nothing (the reason in error) for an
  // unknown theme or a colour that is not #RRGGBB. The emblem, when the entry names one, is drawn by the caller.
  static std::optional<std::string> Elements(const nlohmann::json& entry, int width, int height, std::string* error);
};
