// Every id that a table row names exists: strings, items, recipes, monsters, effect rows, dialogue and draw groups.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/DataTableManager.h"
#include "tests/content/ContentCheck.h"

namespace {

// Builds the place named in a problem, such as "item 12.NameID" for table "item", id 12 and field
// "NameID".
std::string At(const char* table, uint32_t id, const char* field) {
  return std::string(table) + " " + std::to_string(id) + "." + field;
}

// Effect groups whose rows give an item in ParmA: shop stock, daily check, stage and MVP rewards, the weekday
// boxes, research results, random-forging results.
constexpr int kItemPoolGroups[] = {215, 216, 219, 220, 221, 222, 224, 225, 226, 228, 229,
                                   246, 247, 248, 249, 250, 251, 252, 253, 254};

// Beyond checking that ids exist, this compares links stored on both sides: an item with its
// recipe, a recipe item with the result it states, and a card with its pet.
TEST_F(ContentCheck, ItemRowsNameExistingTextsEffectsRecipesAndPets) {
  // Rows come from the source files, but the DataTableManager lookups below read the store, so the
  // tables must have loaded. Need records the failure without ending the test, hence the return.
  if (!Need({"item", "string", "effects", "forging", "npc"})) return;
  for (const ItemData& item : Tables().Rows<ItemData>("item")) {
    RefNeeded("string", item.NameID, At("item", item.ID, "NameID"));
    RefNeeded("string", item.Descripts, At("item", item.ID, "Descripts"));
    // Effect and ForgingID may be 0, meaning none, so they go through Ref. The two texts above may
    // not.
    Ref("effects", item.Effect, At("item", item.ID, "Effect"));
    Ref("forging", item.ForgingID, At("item", item.ID, "ForgingID"));
    const ForgingData& maker = DataTableManager::GetForgingData(item.ForgingID);
    // An ID of 0 means there is no recipe to compare. If the item named one that does not exist,
    // Ref has already reported it.
    if (maker.ID != 0 && maker.ResultItem != item.ID) {
      problems.push_back(At("item", item.ID, "ForgingID") + " names recipe " + std::to_string(maker.ID) +
                         ", which makes item " + std::to_string(maker.ResultItem));
    }
    // For kinds 9, 7 and 8 the fields Dmg and Cri hold ids of other rows, and 0 is refused because
    // the item would have nothing to refer to.
    if (item.Kind == 9) RefNeeded("effects", item.Dmg, At("item", item.ID, "Dmg (the effect it runs)"));
    // The recipe and its result are stored separately and must agree: with Dmg 30 and Cri 12,
    // recipe 30 has to make item 12.
    if (item.Kind == 7) {
      RefNeeded("forging", item.Dmg, At("item", item.ID, "Dmg (the recipe it teaches)"));
      RefNeeded("item", item.Cri, At("item", item.ID, "Cri (the recipe's result)"));
      const ForgingData& taught = DataTableManager::GetForgingData(item.Dmg);
      if (taught.ID != 0 && taught.ResultItem != item.Cri) {
        problems.push_back(At("item", item.ID, "Cri") + " is " + std::to_string(item.Cri) + " but recipe " +
                           std::to_string(taught.ID) + " makes " + std::to_string(taught.ResultItem));
      }
    }
    // Card and pet must point at each other: if card 500 has Cri 40, npc 40 needs DropItem6 500.
    if (item.Kind == 8) {
      RefNeeded("npc", item.Cri, At("item", item.ID, "Cri (the pet of the card)"));
      const NpcData& pet = DataTableManager::GetNpcData(item.Cri);
      if (pet.ID != 0 && pet.DropItem6 != item.ID) {
        problems.push_back("card " + std::to_string(item.ID) + " brings pet " + std::to_string(pet.ID) +
                           ", whose DropItem6 is " + std::to_string(pet.DropItem6) + " instead of the card");
      }
    }
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(ContentCheck, RecipesUseExistingItemsAndHaveDistinctMaterialKeys) {
  if (!Need({"forging", "item"})) return;
  // Maps a material key to the first recipe that had it, so a repeat can name the earlier one.
  std::map<std::string, uint16_t> keys;
  for (const ForgingData& recipe : Tables().Rows<ForgingData>("forging")) {
    RefNeeded("item", recipe.ResultItem, At("forging", recipe.ID, "ResultItem"));
    // A material of 0 passes. A recipe with no material at all is caught by its empty key below.
    for (uint16_t material : recipe.GetMaterialID()) Ref("item", material, At("forging", recipe.ID, "source"));
    const std::string key = recipe.GetHash();
    if (key.empty()) {
      // An empty key stays out of the map, so several recipes without materials are each reported
      // for that and not also as repeats of one another.
      problems.push_back("forging " + std::to_string(recipe.ID) + " has no material");
    } else if (auto [it, added] = keys.emplace(key, recipe.ID); !added) {
      // A failed emplace leaves the first entry in place and points at it. If recipes 5 and 9
      // share a key, the problem is recorded for 9 and names 5.
      problems.push_back("forging " + std::to_string(recipe.ID) + " has the materials of recipe " +
                         std::to_string(it->second) + " (key " + key + "), so the forge can never pick it");
    }
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(ContentCheck, MonsterRowsNameExistingTextsDropsFoodsAndSkills) {
  if (!Need({"npc", "string", "item", "effects"})) return;
  for (const NpcData& npc : Tables().Rows<NpcData>("npc")) {
    RefNeeded("string", npc.NameID, At("npc", npc.ID, "NameID"));
    RefNeeded("string", npc.Discripts, At("npc", npc.ID, "Discripts"));
    // The six drops share one label, so a problem shows the missing item's id but not which slot
    // holds it. A drop of 0 is accepted.
    for (uint16_t drop : {npc.DropItem1, npc.DropItem2, npc.DropItem3, npc.DropItem4, npc.DropItem5, npc.DropItem6}) {
      Ref("item", drop, At("npc", npc.ID, "DropItem"));
    }
    Ref("effects", npc.Slill1, At("npc", npc.ID, "Slill1"));
    // Races index a list of nine names and factors, positions the three pet slots.
    if (npc.Race > 8) problems.push_back(At("npc", npc.ID, "Race") + " is above 8");
    if (npc.Pos > 3) problems.push_back(At("npc", npc.ID, "Pos") + " is above 3");
    // Rows with Pos 0 skip the food checks. A Pos above 3 is reported above and still has its food
    // checked.
    if (npc.Pos >= 1) {
      RefNeeded("item", npc.Food, At("npc", npc.ID, "Food"));
      // A Food of 0 was already reported by RefNeeded, so it is left out here to avoid a second
      // problem for the same field.
      if (npc.Food != 0 && DataTableManager::GetItemData(npc.Food).Lv == 0) {
        problems.push_back(At("npc", npc.ID, "Food") + " names an item of Lv 0, which feeds nothing");
      }
      if (npc.FoodAmount == 0) problems.push_back(At("npc", npc.ID, "FoodAmount") + " is 0");
    }
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(ContentCheck, StagesNameExistingTextsAndMonsters) {
  if (!Need({"stage", "string", "npc"})) return;
  for (const StageData& stage : Tables().Rows<StageData>("stage")) {
    RefNeeded("string", stage.NameID, At("stage", stage.ID, "NameID"));
    // Monster and boss entries of 0 are accepted, while the stage's name is required.
    for (uint16_t monster : stage.GetMonsterListID()) Ref("npc", monster, At("stage", stage.ID, "Monster"));
    for (uint16_t boss : stage.GetBossListID()) Ref("npc", boss, At("stage", stage.ID, "Mvp"));
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(ContentCheck, QuestsNameExistingTextsDialoguesRewardsAndTargets) {
  if (!Need({"mission", "string", "item", "npc", "dialogue"})) return;
  for (const MissionData& mission : Tables().Rows<MissionData>("mission")) {
    Ref("string", mission.Title, At("mission", mission.ID, "Title"));
    Ref("string", mission.Content, At("mission", mission.ID, "Content"));
    Ref("string", mission.Hint, At("mission", mission.ID, "Hint"));
    // The number names a group of lines, not a row ID, so Ref cannot check it. The group counts as
    // existing when the store has at least one line for it, and 0 means no dialogue.
    for (uint16_t group : {mission.Dialog1, mission.Dialog2, mission.Dialog3}) {
      if (group != 0 && DataTableManager::GetDialogueGroup(group).empty()) {
        problems.push_back(At("mission", mission.ID, "Dialog") + " names dialogue group " + std::to_string(group) +
                           ", which has no line");
      }
    }
    Ref("item", mission.Reward1, At("mission", mission.ID, "Reward1"));
    Ref("item", mission.Reward2, At("mission", mission.ID, "Reward2"));
    // Only a reward without an amount is a problem. An amount beside an empty reward slot is let
    // through.
    if ((mission.Reward1 != 0 && mission.Amount1 == 0) || (mission.Reward2 != 0 && mission.Amount2 == 0)) {
      problems.push_back("mission " + std::to_string(mission.ID) + " rewards an item with amount 0");
    }
    // ConParmA is taken as a mission ID only when Condition is 3. For other conditions it is not
    // checked.
    if (mission.Condition == 3) RefNeeded("mission", mission.ConParmA, At("mission", mission.ID, "ConParmA"));
    // Pairs each target's kind with its first parameter, because the kind decides which table the
    // parameter refers to.
    const std::pair<uint16_t, uint16_t> targets[] = {{mission.TargetDefine1, mission.TargetDefine1_p1},
                                                     {mission.TargetDefine2, mission.TargetDefine2_p1},
                                                     {mission.TargetDefine3, mission.TargetDefine3_p1}};
    // Kinds 1 and 5 need an item and kinds 2 and 6 an npc, so kind 5 with parameter 0 is a
    // problem. Kinds 0, 3 and 4 pass without any check of the parameter, and anything above 6 is
    // refused.
    for (auto [kind, p1] : targets) {
      const std::string where = At("mission", mission.ID, "TargetDefine_p1");
      if (kind == 1 || kind == 5) RefNeeded("item", p1, where);
      else if (kind == 2 || kind == 6) RefNeeded("npc", p1, where);
      else if (kind > 6) problems.push_back("mission " + std::to_string(mission.ID) + " has target kind " +
                                            std::to_string(kind) + ", which is never met");
    }
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(ContentCheck, MarketDialoguePlatformAndMapRowsNameExistingRows) {
  if (!Need({"market", "dialogue", "platform", "map", "string", "item"})) return;
  for (const MarketData& goods : Tables().Rows<MarketData>("market")) {
    RefNeeded("item", goods.Item, At("market", goods.ID, "Item"));
    RefNeeded("string", goods.RanTitles, At("market", goods.ID, "RanTitles"));
    // Group 0 is how a stall marks itself expired, so goods of group 0 are never offered.
    if (goods.Group == 0) problems.push_back(At("market", goods.ID, "Group") + " is 0");
  }
  // A line must have its text, but its NameID may be 0. The same split holds for a platform page,
  // where only Link may be 0.
  for (const DialogueData& line : Tables().Rows<DialogueData>("dialogue")) {
    RefNeeded("string", line.ContentID, At("dialogue", line.ID, "ContentID"));
    Ref("string", line.NameID, At("dialogue", line.ID, "NameID"));
  }
  for (const PlatformData& page : Tables().Rows<PlatformData>("platform")) {
    RefNeeded("string", page.Title, At("platform", page.ID, "Title"));
    RefNeeded("string", page.Content, At("platform", page.ID, "Content"));
    Ref("string", page.Link, At("platform", page.ID, "Link"));
  }
  for (const MapData& map : Tables().Rows<MapData>("map")) {
    RefNeeded("string", map.NameID, At("map", map.ID, "NameID"));
    RefNeeded("string", map.Discripts, At("map", map.ID, "Discripts"));
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(ContentCheck, EffectRowsNameExistingTextsAndPoolsExistingPrizes) {
  if (!Need({"effects", "string", "item", "npc"})) return;
  for (const EffectData& effect : Tables().Rows<EffectData>("effects")) {
    // A Discript of 0 is accepted here for any effect. The rows of group 150 are held to more
    // below, where it has to be set.
    Ref("string", effect.Discript, At("effects", effect.ID, "Discript"));
  }
  // These groups are read from the store by group number. Each of their rows must give an item, so
  // a ParmA of 0 is a problem and not an empty prize.
  for (int group : kItemPoolGroups) {
    for (const EffectData& row : DataTableManager::GetEffectGroup(static_cast<uint8_t>(group))) {
      RefNeeded("item", row.ParmA, At("effects", row.ID, "ParmA"));
    }
  }
  // In this group a ParmA of 0 is allowed, which is why it is not in the list above.
  for (const EffectData& row : DataTableManager::GetEffectGroup(255)) {
    Ref("item", row.ParmA, At("effects", row.ID, "ParmA"));
  }
  // The next three groups keep their ids elsewhere or in another table: 217 names an npc in ParmA,
  // 99 an item in ParmC, and 150 a text in ParmE.
  for (const EffectData& row : DataTableManager::GetEffectGroup(217)) {
    RefNeeded("npc", row.ParmA, At("effects", row.ID, "ParmA"));
  }
  for (const EffectData& row : DataTableManager::GetEffectGroup(99)) {
    RefNeeded("item", static_cast<uint16_t>(row.ParmC), At("effects", row.ID, "ParmC"));
  }
  for (const EffectData& row : DataTableManager::GetEffectGroup(150)) {
    RefNeeded("string", static_cast<uint16_t>(row.ParmE), At("effects", row.ID, "ParmE"));
    RefNeeded("string", row.Discript, At("effects", row.ID, "Discript"));
  }
  // An egg machine (group 111) and a box (kind 71) each draw from the group in the low byte of ParmA.
  for (uint8_t drawer : {uint8_t{111}, uint8_t{71}}) {
    for (const EffectData& row : DataTableManager::GetEffectGroup(drawer)) {
      // The cast drops everything above the low byte: a ParmA of 517 is 2 x 256 + 5, so the pool
      // is group 5.
      const uint8_t pool = static_cast<uint8_t>(row.ParmA);
      std::vector<EffectData> prizes = DataTableManager::GetEffectGroup(pool);
      // An empty pool is reported once for each row that draws from it, and the loop over its
      // prizes then does nothing.
      if (prizes.empty()) {
        problems.push_back(At("effects", row.ID, "ParmA") + " names draw group " + std::to_string(pool) +
                           ", which has no row");
      }
      for (const EffectData& prize : prizes) {
        // A prize is an npc only when an egg machine draws it and its ParmD is 0. Any other prize
        // is an item, so the same row can be checked against different tables depending on the
        // drawer. A pool shared by several drawer rows is checked once for each, and a bad prize
        // is then listed more than once.
        const bool pet = drawer == 111 && prize.ParmD == 0;
        RefNeeded(pet ? "npc" : "item", prize.ParmA, At("effects", prize.ID, "ParmA"));
      }
    }
  }
  EXPECT_NO_PROBLEMS();
}

}  // namespace
