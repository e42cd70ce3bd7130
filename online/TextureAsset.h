// A picture for texture widgets: a built-in resource by path, or encoded bytes from a bundle or a download.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

struct TextureAsset {
  // The resource path of a built-in picture, or the name the bytes go by.
  std::string name;
  // The encoded picture; null for a built-in picture, which the widget reads by its path.
  std::shared_ptr<const std::vector<uint8_t>> pixels;

  // A picture from encoded bytes.
  static std::shared_ptr<const TextureAsset> FromBytes(std::string name, std::vector<uint8_t> bytes);
  // A built-in picture by resource path.
  static std::shared_ptr<const TextureAsset> BuiltIn(std::string path);
  // Puts the picture on a texture widget.
  void ShowOn(engine::Texture& widget) const;
};
