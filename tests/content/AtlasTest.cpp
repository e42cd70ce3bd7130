// Every sprite name the content uses is a sprite of the atlas it is drawn from.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/DataTableManager.h"
#include "engine/Atlas.h"
#include "tests/content/ContentCheck.h"

namespace {

class SpriteCheck : public ContentCheck {
 protected:
  // Records a problem unless the atlas exists and holds the sprite; a missing atlas is reported once.
  void Expect(const std::string& atlasName, const std::string& sprite, const std::string& where) {
    auto [it, added] = atlases.try_emplace(atlasName);
    if (added) {
      engine::LogCapture quiet;
      it->second = engine::Atlas::Load(atlasName);
      if (!it->second) problems.push_back("atlas Atlas/" + atlasName + ".json is missing or malformed");
    }
    if (it->second && !it->second->HasSprite(sprite)) {
      problems.push_back(where + " uses sprite \"" + sprite + "\", which " + atlasName + " lacks");
    }
  }

  std::map<std::string, std::shared_ptr<const engine::Atlas>> atlases;
};

TEST_F(SpriteCheck, ItemPicturesAreInTheItemIconAtlas) {
  if (!Need({"item"})) return;
  for (const ItemData& item : Tables().Rows<ItemData>("item")) {
    Expect("ItemIcon_Atlas", item.Art2D, "item " + std::to_string(item.ID) + " Art2D");
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(SpriteCheck, MonsterPicturesAreInTheIconAtlasAndTheirFramesInTheirMonsterAtlas) {
  if (!Need({"npc"})) return;
  for (const NpcData& npc : Tables().Rows<NpcData>("npc")) {
    const std::string where = "npc " + std::to_string(npc.ID) + " UseAtlas";
    Expect("MonsterIcon_Atlas", npc.UseAtlas, where);
    // Groups 100 to 199 come from downloaded bundles; every other group is a built-in atlas.
    if (npc.AtlasGroup >= 100 && npc.AtlasGroup <= 199) continue;
    const std::string frames = "Monsters/mon_Atlas_" + std::to_string(npc.AtlasGroup);
    for (const char* frame : {"_idle_01", "_hit_01", "_die_01"}) Expect(frames, npc.UseAtlas + frame, where);
  }
  EXPECT_NO_PROBLEMS();
}

}  // namespace
