// Resolving the picture map: explicit entries first, then the atlas's rules over items, monsters and characters.
#include "tools/picture-build/PictureMap.h"

#include <fstream>
#include <functional>

namespace {

using nlohmann::json;

// Returning false lets a bool caller report and leave in one statement, while callers that return
// an optional call it and then return nothing. A null error drops the text, so reasons are
// optional throughout.
bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

// Gives the parsed document, or nothing with the path in the reason, so that Load can pass the
// failure straight on.
std::optional<json> ReadJson(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    Fail(error, "cannot read " + path);
    return std::nullopt;
  }
  // The last argument turns exceptions off: bad syntax comes back as a discarded value, which has
  // to be tested before the value is used.
  json value = json::parse(in, nullptr, false);
  if (value.is_discarded()) {
    Fail(error, path + " is not JSON");
    return std::nullopt;
  }
  return value;
}

// A value of another type counts as absent, so a number stored under the key yields the fallback
// and not an error.
std::string Text(const json& entry, const char* key, const std::string& fallback = "") {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The entry's "size", else the given one.
void SizeOf(const json& entry, int& width, int& height) {
  // Both numbers must be integers in an array of exactly two. Otherwise width and height keep what
  // the caller put there, which is how the defaults of an atlas or a rule carry through.
  auto it = entry.find("size");
  if (it != entry.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number_integer() &&
      (*it)[1].is_number_integer()) {
    width = (*it)[0].get<int>();
    height = (*it)[1].get<int>();
  }
}

// An absent colour is a success that leaves out untouched. Callers rely on this: they set a
// default first and let the entry override it. A colour that is present but malformed is an error.
bool ColorOf(const json& entry, const char* key, MapColor& out, std::string* error, const std::string& where) {
  std::string text = Text(entry, key);
  if (text.empty()) return true;
  if (!ParseMapColor(text, out)) return Fail(error, where + ": " + key + " \"" + text + "\" is not #RRGGBB");
  return true;
}

}  // namespace

// Writes out after all six digits have passed, so a failed parse leaves the caller's colour as it
// was.
bool ParseMapColor(const std::string& text, MapColor& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  uint8_t channels[3];
  for (int i = 0; i < 3; ++i) {
    unsigned value = 0;
    for (int k = 1; k <= 2; ++k) {
      // The offset skips the '#': green's first digit (i = 1, k = 1) is text[3].
      char c = text[static_cast<size_t>(i * 2 + k)];
      // Both letter cases are accepted. 16 marks a character that is no hex digit and is rejected
      // just below; the pair "1A" gives 1 * 16 + 10 = 26.
      unsigned digit = c >= '0' && c <= '9' ? unsigned(c - '0')
                       : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                       : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                              : 16u;
      if (digit > 15) return false;
      value = value * 16 + digit;
    }
    channels[i] = static_cast<uint8_t>(value);
  }
  out = {channels[0], channels[1], channels[2]};
  return true;
}

std::optional<PictureMap> PictureMap::Load(const std::string& mapFile, const std::string& tablesFolder,
                                           std::string* error) {
  PictureMap map;
  auto parsed = ReadJson(mapFile, error);
  if (!parsed) return std::nullopt;
  map.map_ = std::move(*parsed);
  // The const methods index these sections with operator[], which requires the key to exist, so
  // their presence is settled here once. Sections read with value() or contains(), such as
  // textureFamilies, may be missing.
  for (const char* section : {"palette", "frames", "items", "monsters", "characters", "atlases", "textures"}) {
    if (!map.map_.contains(section) || !map.map_[section].is_object()) {
      Fail(error, mapFile + " lacks the object \"" + section + "\"");
      return std::nullopt;
    }
  }
  auto items = ReadJson(tablesFolder + "/item.json", error);
  // The npc table is read after the item table has succeeded, so the reason for a first failure is
  // not overwritten and the one test below covers both files.
  auto npc = items ? ReadJson(tablesFolder + "/npc.json", error) : std::nullopt;
  if (!npc) return std::nullopt;
  // Rows that share an Art2D overwrite one another, so the last one in the table counts.
  for (const json& row : *items)
    map.itemRows_[Text(row, "Art2D")] = {row.value("Kind", 0), row.value("Lv", 0)};
  for (const json& row : *npc) map.races_[Text(row, "UseAtlas")] = row.value("Race", 0);
  return map;
}

// Clears *ok on failure but does not set it on success, so the caller must start it at true and
// can use one flag for several lookups. The colour returned with a failure is black and not meant
// for use.
MapColor PictureMap::Palette(const char* table, const std::string& key, std::string* error, bool* ok) const {
  MapColor colour;
  const json& palette = map_["palette"];
  auto section = palette.find(table);
  if (section == palette.end() || !section->contains(key) || !ParseMapColor(Text(*section, key.c_str()), colour)) {
    *ok = Fail(error, std::string("the palette has no colour ") + table + "[" + key + "]");
  }
  return colour;
}

// The pointer leads into map_, so it holds as long as this map does. Item, Monster and Character
// start here and then add their own colours.
const json* PictureMap::Entry(const char* section, const std::string& key, Recipe& recipe, const std::string& style,
                              std::string* error) const {
  const json& entries = map_[section];
  if (!entries.contains(key)) {
    Fail(error, "no " + std::string(section) + " entry " + key + " in the map");
    return nullptr;
  }
  const json& entry = entries[key];
  recipe.style = style;
  recipe.icon = Text(entry, "icon");
  // White stands in when the palette names no glyph colour; Item may still replace it with the
  // entry's own.
  ParseMapColor(Text(map_["palette"], "glyph", "#FFFFFF"), recipe.glyph);
  return &entry;
}

// Settles the icon first, then type and level, then the two palette colours they select: type
// gives the fill and level gives the ring.
std::optional<Recipe> PictureMap::Item(const std::string& key, const std::string& style, std::string* error) const {
  Recipe recipe;
  const json* entry = Entry("items", key, recipe, style, error);
  if (entry == nullptr) return std::nullopt;
  // A pet card shows the pet it tames.
  std::string monster = Text(*entry, "monster");
  // The monster's icon replaces the entry's own. A monster the map does not list leaves the
  // entry's icon in place.
  if (!monster.empty() && map_["monsters"].contains(monster)) recipe.icon = Text(map_["monsters"][monster], "icon");
  std::string type, level;
  if (auto row = itemRows_.find(key); row != itemRows_.end()) {
    // The palette's tables are JSON objects, whose keys are text, so kind 3 has to be looked up as
    // "3".
    type = std::to_string(row->second.kind);
    level = std::to_string(row->second.level);
  }
  // An item the table does not hold (the money sprite) names its type and level itself.
  if (const json t = entry->value("type", json()); !t.is_null()) type = t.is_string() ? t.get<std::string>() : t.dump();
  // A level in the entry beats the one from the table; dump() turns the number 4 into the key "4".
  if (const json l = entry->value("level", json()); !l.is_null()) level = l.dump();
  if (recipe.icon.empty()) {
    Fail(error, "item " + key + " names no icon");
    return std::nullopt;
  }
  if (type.empty() || level.empty()) {
    Fail(error, "item " + key + " is not in the item table and names no type and level");
    return std::nullopt;
  }
  bool ok = true;
  recipe.fill = Palette("itemType", type, error, &ok);
  // Skipped once the fill has failed, so that the reason names the first missing colour.
  if (ok) recipe.ring = Palette("itemLevel", level, error, &ok);
  if (!ok || !ColorOf(*entry, "glyph", recipe.glyph, error, "item " + key)) return std::nullopt;
  return recipe;
}

// The race colour is the base and the entry's "color" overrides it. The race is looked up first in
// either case, so a race without a palette colour fails even for a monster that has its own.
std::optional<Recipe> PictureMap::Monster(const std::string& key, const std::string& style, std::string* error) const {
  Recipe recipe;
  const json* entry = Entry("monsters", key, recipe, style, error);
  if (entry == nullptr) return std::nullopt;
  bool ok = true;
  auto race = races_.find(key);
  // A monster missing from the npc table counts as race 0.
  recipe.fill = Palette("race", std::to_string(race == races_.end() ? 0 : race->second), error, &ok);
  if (!ok || !ColorOf(*entry, "color", recipe.fill, error, "monster " + key)) return std::nullopt;
  if (recipe.icon.empty()) {
    Fail(error, "monster " + key + " names no icon");
    return std::nullopt;
  }
  return recipe;
}

// Characters use no table: the fill comes from the entry's "color" and stays black without one.
std::optional<Recipe> PictureMap::Character(const std::string& key, const std::string& style, std::string* error) const {
  Recipe recipe;
  const json* entry = Entry("characters", key, recipe, style, error);
  if (entry == nullptr || !ColorOf(*entry, "color", recipe.fill, error, "character " + key)) return std::nullopt;
  if (recipe.icon.empty()) {
    Fail(error, "character " + key + " names no icon");
    return std::nullopt;
  }
  return recipe;
}

// Tries one rule on one name. Nothing means that the rule gives no picture, and Sprite and Texture
// go on to the next rule.
std::optional<Recipe> PictureMap::FromRule(const json& rule, const std::string& name, int width, int height,
                                           std::string* error) const {
  std::string prefix = Text(rule, "prefix");
  // A name shorter than the prefix also compares as different, so the substr below starts within
  // the name.
  if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::string key = name.substr(prefix.size());
  std::string from = Text(rule, "from"), style = Text(rule, "style");
  std::optional<Recipe> recipe;
  // Takes the lookup's reasons and drops them, because a key the section lacks just means that
  // this rule does not fit.
  std::string ignored;
  if (style == "frames") {
    // "<monster>_<frame>": the monster key is everything before the frame's name.
    for (const auto& [frame, look] : map_["frames"].items()) {
      // The length test demands at least one character before the '_' and keeps the unsigned
      // subtractions from wrapping. For key "wolf_run" and frame "run", 8 > 4, the tail at 5
      // matches and key[4] is '_', which leaves "wolf".
      if (key.size() <= frame.size() + 1 || key.compare(key.size() - frame.size(), frame.size(), frame) != 0 ||
          key[key.size() - frame.size() - 1] != '_')
        continue;
      recipe = Monster(key.substr(0, key.size() - frame.size() - 1), "frame", &ignored);
      // One frame's name can end another's. With frames "attack" and "heavy_attack",
      // "wolf_heavy_attack" first gives the unknown monster "wolf_heavy", and the search has to go
      // on to find "wolf".
      if (!recipe) continue;
      // A frame without "squash" keeps its proportions, and a part that is no number counts as 1.
      const json squash = look.value("squash", json::array({1.0, 1.0}));
      recipe->squashX = squash.size() == 2 && squash[0].is_number() ? squash[0].get<double>() : 1.0;
      recipe->squashY = squash.size() == 2 && squash[1].is_number() ? squash[1].get<double>() : 1.0;
      recipe->flashAmount = look.value("amount", 0.0);
      recipe->fade = look.value("fade", 1.0);
      if (!ColorOf(look, "flash", recipe->flash, error, "frame " + frame)) return std::nullopt;
      break;
    }
  } else if (from == "items") {
    recipe = Item(key, style, &ignored);
  } else if (from == "monsters") {
    recipe = Monster(key, style, &ignored);
  } else if (from == "characters") {
    recipe = Character(key, style, &ignored);
  }
  if (!recipe) return std::nullopt;
  // The rule's own size beats the one passed in, which came from the atlas or the texture default.
  SizeOf(rule, width, height);
  recipe->width = width;
  recipe->height = height;
  if (!ParseMapColor(Text(map_["palette"], "outline", "#000000"), recipe->outline)) {
    Fail(error, "the palette's outline is not #RRGGBB");
    return std::nullopt;
  }
  return recipe;
}

// Builds a recipe from the entry and the palette's outline and glyph colours alone, without the
// item or npc tables. The width and height passed in apply unless the entry has a "size".
std::optional<Recipe> PictureMap::Explicit(const json& entry, int width, int height, std::string* error) const {
  Recipe recipe;
  recipe.style = Text(entry, "style");
  recipe.icon = Text(entry, "icon", Text(entry, "emblem"));
  recipe.shape = Text(entry, "shape", "rounded");
  recipe.look = Text(entry, "look", "panel");
  recipe.turn = entry.value("turn", 0.0);
  SizeOf(entry, width, height);
  recipe.width = width;
  recipe.height = height;
  bool ok = ParseMapColor(Text(map_["palette"], "outline", "#000000"), recipe.outline) &&
            ParseMapColor(Text(map_["palette"], "glyph", "#FFFFFF"), recipe.glyph);
  // "fill" and "color" both write recipe.fill, in this order, so "color" wins when an entry has
  // both.
  ok = ok && ColorOf(entry, "fill", recipe.fill, error, "entry") && ColorOf(entry, "color", recipe.fill, error, "entry") &&
       ColorOf(entry, "glyph", recipe.glyph, error, "entry");
  if (!ok) return std::nullopt;
  // The whole entry travels with the recipe, since SceneArt reads the theme, seed and colour lists
  // from it.
  if (recipe.style == "scene") recipe.scene = entry;
  // Styles for an entry written out in full. Others, such as "frame", are set through FromRule and
  // are refused here.
  static const std::set<std::string> kStyles = {"badge", "glyph", "nine-slice", "banner", "scene", "figure"};
  if (!kStyles.count(recipe.style)) {
    Fail(error, "unknown style \"" + recipe.style + "\"");
    return std::nullopt;
  }
  if (recipe.icon.empty() && recipe.style != "nine-slice" && recipe.style != "scene") {
    Fail(error, "a " + recipe.style + " names no icon");
    return std::nullopt;
  }
  return recipe;
}

std::optional<Recipe> PictureMap::Sprite(const std::string& atlas, const std::string& sprite, std::string* error) const {
  const json& atlases = map_["atlases"];
  if (!atlases.contains(atlas)) {
    Fail(error, "the map draws no atlas " + atlas);
    return std::nullopt;
  }
  const json& entry = atlases[atlas];
  int width = 128, height = 128;
  // Sizes narrow step by step: 128 x 128, then the atlas's size, then that of the sprite or rule.
  SizeOf(entry, width, height);
  // A sprite named outright goes before the rules. If its entry is faulty the call fails and does
  // not fall back on them.
  if (entry.contains("sprites") && entry["sprites"].contains(sprite)) {
    std::string why;
    auto recipe = Explicit(entry["sprites"][sprite], width, height, &why);
    if (!recipe) Fail(error, atlas + " " + sprite + ": " + why);
    return recipe;
  }
  // The first rule that yields a recipe wins, so the order of "draw" in the map matters.
  for (const json& rule : entry.value("draw", json::array()))
    if (auto recipe = FromRule(rule, sprite, width, height, error)) return recipe;
  Fail(error, "the map does not draw " + atlas + " " + sprite);
  return std::nullopt;
}

// Works like Sprite, with the whole path as the name: named textures start from 1024 x 1024,
// family members from 512 x 512.
std::optional<Recipe> PictureMap::Texture(const std::string& path, std::string* error) const {
  const json& textures = map_["textures"];
  if (textures.contains(path)) {
    std::string why;
    auto recipe = Explicit(textures[path], 1024, 1024, &why);
    if (!recipe) Fail(error, "texture " + path + ": " + why);
    return recipe;
  }
  for (const json& family : map_.value("textureFamilies", json::array()))
    if (auto recipe = FromRule(family, path, 512, 512, error)) return recipe;
  Fail(error, "the map does not draw the texture " + path);
  return std::nullopt;
}

std::vector<std::string> PictureMap::Atlases() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : map_["atlases"].items()) names.push_back(name);
  return names;
}

std::vector<std::string> PictureMap::Textures() const {
  std::vector<std::string> paths;
  for (const auto& [path, entry] : map_["textures"].items()) paths.push_back(path);
  for (const json& family : map_.value("textureFamilies", json::array())) {
    std::string from = Text(family, "from");
    if (!map_.contains(from) || !map_[from].is_object()) continue;
    // Joins prefix and key, the reverse of the split FromRule makes when Texture resolves the
    // path.
    for (const auto& [key, entry] : map_[from].items()) paths.push_back(Text(family, "prefix") + key);
  }
  return paths;
}

std::set<std::string> PictureMap::Icons() const {
  std::set<std::string> icons;
  // The lambda calls itself, so it needs a named type that its own body can capture.
  std::function<void(const json&)> walk = [&](const json& node) {
    if (node.is_object()) {
      for (const auto& [key, value] : node.items()) {
        // An "icon" or "emblem" that holds an object or array is walked like any other node.
        if ((key == "icon" || key == "emblem") && value.is_string()) icons.insert(value.get<std::string>());
        else walk(value);
      }
    } else if (node.is_array()) {
      for (const json& value : node) walk(value);
    }
  };
  walk(map_);
  return icons;
}

std::vector<MapColor> PictureMap::ItemLevelColors() const {
  std::vector<MapColor> colours;
  const json& levels = map_["palette"].value("itemLevel", json::object());
  // Counts up from "0" and stops at the first gap, so a colour's index is its level: keys 0, 1, 2
  // and 4 give three colours.
  for (int level = 0; levels.contains(std::to_string(level)); ++level) {
    MapColor colour;
    ParseMapColor(Text(levels, std::to_string(level).c_str()), colour);
    colours.push_back(colour);
  }
  return colours;
}
