// The pictures that sprites and textures draw: looked up by atlas and sprite name or by texture path, from
// the built-in resources or from pictures the game feeds in (for example out of a downloaded bundle).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Image.h"

namespace engine {

struct Picture {
  Image image;
  // Width in picture pixels of the border of a nine-slice picture (corners keep their size, edges and the
  // middle stretch); 0 for a plain picture, which keeps its proportions inside the widget.
  int slice = 0;
  // Whether every pixel is opaque (drawn without blending at full alpha).
  bool opaque = false;
};

// Built-in pictures are PNG resources: a sprite at "Atlas/<atlas>/<sprite>.png" (a sprite without an atlas
// is a sprite of "UI_Atlas"), with the nine-slice borders of an atlas in "Atlas/<atlas>/slices.json"
// ({"<sprite>": border}); a texture at "<path>.png". A fed picture takes the place of the built-in one of the
// same name. Every lookup is cached, a missing picture too (logged once as a warning).
class Pictures {
 public:
  using Ptr = std::shared_ptr<const Picture>;

  // The atlas that a sprite without an atlas name belongs to.
  static constexpr const char* kDefaultAtlas = "UI_Atlas";

  // The picture of a sprite of an atlas, or null when there is none.
  static Ptr ForSprite(std::string_view atlas, std::string_view sprite);
  // The picture of a texture by its resource path or bundle name, or null when there is none.
  static Ptr ForTexture(std::string_view path);
  // The picture held as encoded bytes by a texture widget, decoded once while the bytes live; null (logged
  // once) when they are not a picture.
  static Ptr ForBytes(const std::shared_ptr<const std::vector<uint8_t>>& bytes);

  // Feeds the PNG picture of a sprite of an atlas (with its nine-slice border, 0 for none); false (logged)
  // when the bytes are not a picture, and then nothing changes.
  static bool AddSprite(std::string_view atlas, std::string_view sprite, std::span<const uint8_t> png, int slice = 0);
  // Feeds the PNG picture of a texture name; false (logged) when the bytes are not a picture.
  static bool AddTexture(std::string_view path, std::span<const uint8_t> png);

  // Forgets every picture, fed and cached (tests, or after the resource roots change).
  static void Clear();
};

}  // namespace engine
