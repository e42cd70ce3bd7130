// The picture map draws every sprite and texture the game uses, and every icon it draws is imported and credited.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/ColorStr.h"
#include "core/EffectData.h"
#include "core/ItemData.h"
#include "core/NpcData.h"
#include "tests/content/ContentCheck.h"
#include "tools/picture-build/PictureMap.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parsing runs with exceptions off, so a missing or malformed file gives a discarded value, which
// is not an object, instead of throwing. Callers can test is_object to notice it.
json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return json::parse(in, nullptr, false);
}

// Loads the picture map afresh for each test. The Expect helpers only add to the inherited
// problems list, so a test goes on to find everything and must end with EXPECT_NO_PROBLEMS.
class PictureCheck : public ContentCheck {
 protected:
  void SetUp() override {
    ContentCheck::SetUp();
    // The skip in the base SetUp returns only from that function, so without this test the map
    // would still be loaded while the content check is off.
    if (IsSkipped()) return;
    std::string error;
    map = PictureMap::Load(std::string(FORGE_CONTENT_PICTURES) + "/map.json", FORGE_CONTENT_TABLES, &error);
    // A fatal failure in SetUp keeps the test body from running, so the tests and helpers may use
    // map without testing it again.
    ASSERT_TRUE(map) << error;
  }

  // An empty atlas name stands for UI_Atlas.
  void ExpectSprite(const std::string& atlas, const std::string& sprite, const std::string& where) {
    std::string error;
    if (!map->Sprite(atlas.empty() ? "UI_Atlas" : atlas, sprite, &error)) problems.push_back(where + ": " + error);
  }
  void ExpectTexture(const std::string& path, const std::string& where) {
    std::string error;
    if (!map->Texture(path, &error)) problems.push_back(where + ": " + error);
  }

  // The names a listed name with one <placeholder> stands for: a range "<1..6>" or a list the tables give.
  std::vector<std::string> Expand(const std::string& name) {
    // Only the first "<" and the first ">" count. A name without such a pair, or with them in the
    // wrong order, stands for itself.
    size_t open = name.find('<'), close = name.find('>');
    if (open == std::string::npos || close == std::string::npos || close < open) return {name};
    std::string head = name.substr(0, open), tail = name.substr(close + 1), key = name.substr(open + 1, close - open - 1);
    std::vector<std::string> values;
    int first = 0, last = 0;
    // Both numbers must be read for the key to be a range, so "npc" fails here and goes on to the
    // table keys. The range includes both ends: "1..6" gives "1" to "6", without padding.
    if (std::sscanf(key.c_str(), "%d..%d", &first, &last) == 2) {
      for (int i = first; i <= last; ++i) values.push_back(std::to_string(i));
    } else if (key == "npc") {
      for (const NpcData& npc : Tables().Rows<NpcData>("npc")) values.push_back(npc.UseAtlas);
    } else if (key == "head") {
      for (const ItemData& item : Tables().Rows<ItemData>("item"))
        if (item.Kind == 2) values.push_back(item.Art2D);
    } else {
      // The remaining keys pick effect rows by Kind and take the value from ParmF. An unknown key
      // matches no row and ends up reported below as standing for no name.
      for (const EffectData& effect : Tables().Rows<EffectData>("effects")) {
        if (key == "character" && effect.Kind == 150) values.push_back(std::to_string(effect.ParmF));
        if (key == "ability" && effect.Kind >= 101 && effect.Kind <= 110) values.push_back(std::to_string(effect.ParmF));
        if (key == "research" && effect.Kind >= 201 && effect.Kind <= 205) {
          char digits[16];
          // Research names are padded to four digits, so a ParmF of 7 gives "0007". The other two
          // keys add no padding.
          std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(effect.ParmF));
          values.push_back(digits);
        }
      }
    }
    // Without this report an empty expansion would pass unnoticed, since the caller's loop over
    // the names would check nothing.
    if (values.empty()) problems.push_back("\"" + name + "\" stands for no name");
    std::vector<std::string> names;
    // For example, "icon_<1..3>_s" becomes "icon_1_s", "icon_2_s" and "icon_3_s". Repeated values
    // are kept.
    for (const std::string& value : values) names.push_back(head + value + tail);
    return names;
  }

  std::optional<PictureMap> map;
};

// Goes from the asset files to the map: each atlas file found must be drawn, and each sprite
// listed in it must be known to the map.
TEST_F(PictureCheck, EverySpriteOfEveryAtlasIsDrawn) {
  const fs::path atlases = fs::path(FORGE_SOURCE_ASSETS) / "Atlas";
  std::set<std::string> drawn;
  for (const std::string& atlas : map->Atlases()) drawn.insert(atlas);
  for (const auto& entry : fs::recursive_directory_iterator(atlases)) {
    if (entry.path().extension() != ".json") continue;
    // The atlas name is the path below Atlas without its extension and with forward slashes, so
    // subfolders are part of it: Monsters/mon_Atlas_1.json becomes "Monsters/mon_Atlas_1".
    std::string atlas = fs::relative(entry.path(), atlases).replace_extension().generic_string();
    if (!drawn.count(atlas)) {
      problems.push_back("the map draws no atlas " + atlas);
      continue;
    }
    json sprites = ReadJson(entry.path());
    // The sprite list is either the whole file or the "sprites" entry of an object. If that entry
    // is absent the result is null and the loop runs zero times.
    if (sprites.is_object()) sprites = sprites.value("sprites", json());
    for (const json& sprite : sprites)
      if (sprite.is_string()) ExpectSprite(atlas, sprite.get<std::string>(), "Atlas/" + atlas);
  }
  EXPECT_NO_PROBLEMS();
}

// Covers names from two sources: those written in the screen templates, and those in
// required/pictures.json, whose placeholders are expanded from the tables. The expansion is why
// the three tables are needed.
TEST_F(PictureCheck, EverySpriteAndTextureTheScreensAndTheCodeNameIsDrawn) {
  if (!Need({"item", "npc", "effects"})) return;
  // The screen templates: every named sprite (a sprite without an atlas is a UI sprite) and texture.
  for (const auto& entry : fs::directory_iterator(fs::path(FORGE_SOURCE_ASSETS) / "UIPrefab")) {
    std::string where = "UIPrefab/" + entry.path().filename().string();
    // Visits a node's components and then its children, to any depth. It is a std::function
    // because the lambda has to call itself by name.
    std::function<void(const json&)> walk = [&](const json& node) {
      for (const json& component : node.value("components", json::array())) {
        std::string type = component.value("type", std::string());
        std::string sprite = component.value("sprite", std::string()), texture = component.value("texture", std::string());
        if (type == "Sprite" && !sprite.empty()) ExpectSprite(component.value("atlas", std::string()), sprite, where);
        if (type == "Texture" && !texture.empty()) ExpectTexture(texture, where);
      }
      for (const json& child : node.value("children", json::array())) walk(child);
    };
    walk(ReadJson(entry.path()));
  }
  // The names the code builds.
  const json list = ReadJson(fs::path(FORGE_CONTENT_REQUIRED) / "pictures.json");
  // Reading a value by key from something that is not an object throws, so the test stops here
  // with a clear message instead.
  ASSERT_TRUE(list.is_object()) << "required/pictures.json is not a JSON object";
  for (const json& texture : list.value("textures", json::array()))
    for (const std::string& name : Expand(texture.value("name", std::string())))
      ExpectTexture(name, "required/pictures.json");
  for (const json& sprite : list.value("sprites", json::array()))
    for (const std::string& name : Expand(sprite.value("name", std::string())))
      ExpectSprite(sprite.value("atlas", std::string()), name, "required/pictures.json");
  EXPECT_NO_PROBLEMS();
}

TEST_F(PictureCheck, EveryIconIsImportedAndCreditedUnderItsLicence) {
  const fs::path pictures = FORGE_CONTENT_PICTURES;
  const json credits = ReadJson(pictures / "credits.json");
  ASSERT_TRUE(credits.is_object()) << "content/pictures/credits.json is missing or not JSON";
  EXPECT_EQ(credits["licence"].value("title", std::string()), "CC BY 3.0");
  // The value call returns a copy. Binding it to a const reference keeps that copy alive until the
  // test ends, which the lambda below relies on.
  const json& icons = credits.value("icons", json::object());
  auto credited = [&](const std::string& name) {
    // The contains test must come first, because indexing a const object needs the key to be
    // present. An empty author counts as no credit.
    return icons.contains(name) && !icons[name].value("author", std::string()).empty();
  };
  // Checks from the map to the folder: an icon the map draws needs both its file and a credit, and
  // lacking both gives two problems.
  for (const std::string& icon : map->Icons()) {
    if (!fs::exists(pictures / "icons" / (icon + ".svg"))) problems.push_back("icon " + icon + " is not imported");
    if (!credited(icon)) problems.push_back("icon " + icon + " has no credit");
  }
  // Checks from the folder to the credits, so an imported icon needs a credit even if the map does
  // not draw it.
  for (const auto& entry : fs::directory_iterator(pictures / "icons")) {
    std::string icon = entry.path().stem().string();
    if (!credited(icon)) problems.push_back("icons/" + entry.path().filename().string() + " has no credit");
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(PictureCheck, ItemFramesHaveTheColoursOfTheirItemLevels) {
  std::vector<MapColor> levels = map->ItemLevelColors();
  // The loop indexes both lists by level, so a difference in length has to stop the test first.
  ASSERT_EQ(levels.size(), ColorStr::ItemOutlineColor.size());
  for (size_t level = 0; level < levels.size(); ++level) {
    const engine::Color& model = ColorStr::ItemOutlineColor[level];
    // Turns a channel from 0..1 into a byte, rounding to the nearest. The cast alone cuts off the
    // fraction: 0.5 gives 127.5, which would become 127, but with the added half it becomes 128.
    auto channel = [](float c) { return static_cast<uint8_t>(c * 255 + 0.5f); };
    EXPECT_EQ(levels[level], (MapColor{channel(model.r), channel(model.g), channel(model.b)})) << "level " << level;
  }
}

}  // namespace
