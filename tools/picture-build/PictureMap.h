// The picture map (content/pictures/map.json) read with the tables it draws from, answering how any sprite of an
// atlas or any texture is drawn.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// An sRGB colour of the map ("#RRGGBB").
struct MapColor {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const MapColor&, const MapColor&) = default;
};

// How one picture is drawn, every choice of the map resolved.
struct Recipe {
  std::string style;        // item, hat, icon, frame, figure, card, portrait, badge, glyph, nine-slice, banner, scene
  int width = 0, height = 0;
  std::string icon;         // the icon drawn (empty for nine-slices and scenes without an emblem)
  MapColor fill;            // the badge, silhouette or card colour
  MapColor glyph;           // the icon's colour on a badge
  MapColor ring;            // the frame around a badge (the item level's colour for items)
  MapColor outline;
  std::string shape = "rounded";  // badge shape: rounded or round
  std::string look;         // nine-slice look: panel or button
  double turn = 0;          // degrees the icon is turned
  double squashX = 1, squashY = 1, flashAmount = 0, fade = 1;  // monster frames
  MapColor flash;
  nlohmann::json scene;     // a scene's own entry (theme, seed, colours, emblem)
};

class PictureMap {
 public:
  // Reads the map and the item and npc tables of a content folder; nothing (the reason in error)
  // when a file is missing or malformed.
  static std::optional<PictureMap> Load(const std::string& mapFile, const std::string& tablesFolder,
                                        std::string* error = nullptr);

  // How a sprite of an atlas is drawn; nothing (the reason in error) when the map does not draw it.
  std::optional<Recipe> Sprite(const std::string& atlas, const std::string& sprite, std::string* error = nullptr) const;
  // How a texture is drawn; nothing (the reason in error) when the map does not draw it.
  std::optional<Recipe> Texture(const std::string& path, std::string* error = nullptr) const;
  // The atlases the map draws, by name.
  std::vector<std::string> Atlases() const;
  // Every texture path the map draws (the named ones and every member of a family).
  std::vector<std::string> Textures() const;
  // Every icon the map names anywhere.
  std::set<std::string> Icons() const;
  // The item level colours, level 0 first.
  std::vector<MapColor> ItemLevelColors() const;

 private:
  std::optional<Recipe> FromRule(const nlohmann::json& rule, const std::string& key, int width, int height,
                                 std::string* error) const;
  std::optional<Recipe> Explicit(const nlohmann::json& entry, int width, int height, std::string* error) const;
  // The entry of a key in a section of the map, with the recipe's style, icon and glyph colour set from it;
  // null (the reason in error) when the section lacks the key.
  const nlohmann::json* Entry(const char* section, const std::string& key, Recipe& recipe, const std::string& style,
                              std::string* error) const;
  std::optional<Recipe> Item(const std::string& key, const std::string& style, std::string* error) const;
  std::optional<Recipe> Monster(const std::string& key, const std::string& style, std::string* error) const;
  std::optional<Recipe> Character(const std::string& key, const std::string& style, std::string* error) const;
  MapColor Palette(const char* table, const std::string& key, std::string* error, bool* ok) const;

  nlohmann::json map_;
  struct ItemRow {
    int kind = 0, level = 0;
  };
  std::map<std::string, ItemRow> itemRows_;  // by Art2D
  std::map<std::string, int> races_;         // by UseAtlas
};

// Parses "#RRGGBB"; false when the text is not of that form.
bool ParseMapColor(const std::string& text, MapColor& out);
