// The forge screen driven through its template and the bag window: laying units in by tapping bag cells,
// reservations, recipe keys and previews, loading recipes, and giving units back on every way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/RecordJson.h"
#include "tests/forge/ForgeWorld.h"

namespace forge_test {
namespace {

using engine::LogCapture;
using engine::LogKind;

TEST_F(ForgeWorld, TheTemplateHoldsEveryPartTheScreenLooksUp) {
  Put(kIron, 1);
  Put(kWood, 1);
  LogCapture log;
  OpenForge();
  forge->LoadForging(kSwordRecipe);
  forge->StartForging();
  driver.Step(120);
  forge->CloseForgingResult();
  for (const engine::LogLine& line : log.Lines()) EXPECT_NE(line.kind, LogKind::Error) << line.text;
  EXPECT_EQ(forge->allSlots.size(), 8u);
}

TEST_F(ForgeWorld, TappingBagCellsReservesUnitsAndShowsTheRecipePreview) {
  uint64_t iron = Put(kIron, 2);
  uint64_t wood = Put(kWood, 1);
  OpenForge();
  EXPECT_EQ(forge->forgingSlot.size(), 3u);
  EXPECT_FALSE(Shown("FPanel/FBt"));
  EXPECT_EQ(Label("Title/Text"), DataTableManager::GetTableString(709));

  TapCell(iron);
  EXPECT_EQ(forge->allSlots[0]->ID, kIron);
  EXPECT_EQ(Stack(iron)->TakeTemporary, 1);
  EXPECT_EQ(Stack(iron)->Amount(), 1);
  EXPECT_EQ(CellOf(iron)->Amount->Text(), "x1");
  EXPECT_EQ(forge->AddMsg->PlainText(), "Added Iron");
  EXPECT_EQ(forge->MergeItemID, 0);

  TapCell(wood);
  EXPECT_EQ(forge->MergeItemID, kSwordRecipe);
  EXPECT_TRUE(Shown("FPanel/FBt"));
  EXPECT_FALSE(Shown("FPanel/BBt"));  // a batch needs a batch size level
  EXPECT_EQ(Label("FPanel/ResultItem/Name"), "? ? ?");  // never made yet
  EXPECT_NE(Label("FPanel/ResultItem/Requit").find("Success 100.00 %"), std::string::npos);
  EXPECT_EQ(CellOf(wood)->Amount->Text(), "[FF0000]x0");

  // A stack whose every unit is reserved is ignored without a message.
  TapCell(wood);
  EXPECT_EQ(forge->GetMatCount(), 2);
  EXPECT_EQ(TakeMessage(), "");

  // A third material turns the recipe into a random forge; the batch button stays hidden.
  uint64_t ore = Put(kOre, 1);
  ItemManager::Inst->Refresh();
  TapCell(ore);
  EXPECT_EQ(forge->MergeItemID, ForgingPanel::kRandomForging);
  EXPECT_EQ(Label("FPanel/ResultItem/Name"), "Random forging");
  EXPECT_EQ(Label("FPanel/ResultItem/Requit"), "[00FF00]Requirement\nSuccess 75 %[-]\n[00FF00]JobLv. 1[-]");
  EXPECT_EQ(Stack(ore)->TakeTemporary, 1);

  // Taking the wood back out frees it and leaves iron and ore, which match nothing.
  TapSlot(1);
  EXPECT_TRUE(forge->allSlots[1]->IsEmpty());
  EXPECT_EQ(Stack(wood)->TakeTemporary, 0);
  EXPECT_EQ(CellOf(wood)->Amount->Text(), "x1");
  EXPECT_EQ(forge->MergeItemID, 0);
  EXPECT_FALSE(Shown("FPanel/FBt"));
}

TEST_F(ForgeWorld, FullSlotsReplaceTheLastUsableSlotAndFreeItsUnit) {
  uint64_t iron = Put(kIron, 5);
  uint64_t wood = Put(kWood, 5);
  OpenForge();
  for (int i = 0; i < 3; ++i) TapCell(iron);
  EXPECT_EQ(Stack(iron)->TakeTemporary, 3);
  TapCell(wood);
  EXPECT_EQ(forge->allSlots[2]->ID, kWood);
  EXPECT_EQ(Stack(iron)->TakeTemporary, 2);
  EXPECT_EQ(Stack(wood)->TakeTemporary, 1);
  // The slots beyond the usable count stay locked and empty.
  EXPECT_TRUE(forge->allSlots[3]->IsLocked());
  EXPECT_TRUE(forge->allSlots[3]->IsEmpty());
}

TEST_F(ForgeWorld, WornOrLockedStacksAreRefusedWithAMessage) {
  uint64_t sword = Put(kSword);
  uint64_t iron = Put(kIron, 3);
  game->playerUnit.SetEquip(sword);
  Stack(iron)->SetIsLocked(true);
  OpenForge();
  for (uint64_t uid : {sword, iron}) {
    TapCell(uid);
    EXPECT_EQ(TakeMessage(), "Worn or locked");
    EXPECT_EQ(Stack(uid)->TakeTemporary, 0);
  }
  EXPECT_EQ(forge->GetMatCount(), 0);
}

// Item ids are joined without separator, so different sets can share a key; the first recipe in table
// order with the key wins.
TEST_F(ForgeWorld, RecipeKeysSortIdsAndJoinThemWithoutSeparator) {
  struct Case {
    std::vector<uint16_t> laid;
    std::string key;
    uint16_t merge;
  };
  const std::vector<Case> cases = {
      {{kIron, kWood}, "1213", kSwordRecipe},
      {{kWood, kIron}, "1213", kSwordRecipe},
      {{kOre, kGem}, "1213", kSwordRecipe},  // {1, 213} collides with {12, 13}
      {{kWood, kIron, kIron}, "121213", kStewRecipe},
      {{kIron}, "12", 0},
      {{kIron, kWood, kWood}, "121313", ForgingPanel::kRandomForging},
  };
  for (uint16_t id : {kOre, kIron, kWood, kGem}) Put(id, 9);
  OpenForge();
  EXPECT_EQ(forge->ParseFSlotHashKey(), "");
  EXPECT_EQ(forge->FindForgingItem(""), 0);
  for (const Case& c : cases) {
    forge->SlotBackAll();
    for (uint16_t id : c.laid) forge->OnItemClick(Stack(ItemManager::Inst->FindItemByID(id)));
    EXPECT_EQ(forge->ParseFSlotHashKey(), c.key);
    EXPECT_EQ(forge->MergeItemID, c.merge) << c.key;
    EXPECT_EQ(forge->CheckForging(), c.merge != 0 && c.merge != ForgingPanel::kRandomForging);
  }
  EXPECT_EQ(forge->FindForgingItem("1213"), kSwordRecipe);
  EXPECT_EQ(DataTableManager::GetForgingData(kAxeRecipe).GetHash(), "1213");
}

TEST_F(ForgeWorld, LoadingARecipeLaysItsMaterialsInOrStopsAtTheFirstMissingOne) {
  uint64_t iron = Put(kIron, 1);
  OpenForge();

  forge->LoadForging(0);
  EXPECT_EQ(TakeMessage(), "No recent recipe");

  // The stew needs a second iron that the bag lacks: the first stays laid in and reserved.
  forge->LoadForging(kStewRecipe);
  EXPECT_EQ(TakeMessage().rfind("Missing materials\n[00FF00]", 0), 0u);
  EXPECT_EQ(forge->allSlots[0]->ID, kIron);
  EXPECT_EQ(Stack(iron)->TakeTemporary, 1);
  EXPECT_EQ(forge->MergeItemID, 0);

  // A recipe that fits releases what was laid in before.
  uint64_t wood = Put(kWood, 1);
  forge->LoadForging(kSwordRecipe);
  EXPECT_EQ(TakeMessage(), "");
  EXPECT_EQ(forge->allSlots[0]->ID, kWood);
  EXPECT_EQ(forge->allSlots[1]->ID, kIron);
  EXPECT_EQ(Stack(iron)->TakeTemporary, 1);
  EXPECT_EQ(Stack(wood)->TakeTemporary, 1);
  EXPECT_EQ(forge->MergeItemID, kSwordRecipe);
}

TEST_F(ForgeWorld, ARecentRecipeButtonLoadsItsEntry) {
  Put(kIron, 1);
  Put(kWood, 1);
  game->saveData.RecentForItem = {0, kSwordRecipe};
  OpenForge();
  ASSERT_TRUE(Tap("FPanel/Recent/0"));
  EXPECT_EQ(TakeMessage(), "No recent recipe");
  ASSERT_TRUE(Tap("FPanel/Recent/1"));
  EXPECT_EQ(forge->MergeItemID, kSwordRecipe);
  EXPECT_EQ(forge->GetMatCount(), 2);
}

TEST_F(ForgeWorld, ClosingTheBagWindowClosesTheForgeAndReleasesEveryUnit) {
  uint64_t iron = Put(kIron, 3);
  uint64_t wood = Put(kWood, 1);
  OpenForge();
  TapCell(iron);
  TapCell(iron);
  TapCell(wood);
  ASSERT_EQ(Reserved(), 3);
  ASSERT_TRUE(driver.Tap("UI Root/UI_Common/ItemManager/Close"));
  EXPECT_FALSE(forge->GetNode()->ActiveSelf());
  EXPECT_EQ(Reserved(), 0);
  EXPECT_EQ(Stack(iron)->Amount(), 3);

  // Reopened, the forge starts empty and offers every unit again.
  OpenForge();
  EXPECT_EQ(forge->GetMatCount(), 0);
  EXPECT_EQ(CellOf(iron)->Amount->Text(), "x3");
  // The save never holds reservations.
  game->Save();
  PlayerSaveData saved;
  ASSERT_TRUE(engine::FromJson(SavedJson(), saved));
  ASSERT_EQ(saved.ItemPackAbility.size(), 2u);
  EXPECT_EQ(saved.ItemPackAbility[0].Amount, 3);
}

TEST_F(ForgeWorld, AForgeHiddenByAnyPathGivesItsUnitsBack) {
  uint64_t iron = Put(kIron, 2);
  OpenForge();
  TapCell(iron);
  forge->GetNode()->Parent()->SetActive(false);
  EXPECT_EQ(Stack(iron)->TakeTemporary, 0);
}

TEST_F(ForgeWorld, SlotCountsBeyondTheGridAreCutToItWithALoggedError) {
  game->GetEffValue(10007).Value = 20;
  EXPECT_EQ(forge->F_SLOT_COUNT(), 23);
  LogCapture log;
  OpenForge();
  EXPECT_EQ(forge->forgingSlot.size(), forge->allSlots.size());
  EXPECT_TRUE(log.Contains(LogKind::Error, "usable slots"));
  game->GetEffValue(10007).Value = 2;
  OpenForge();
  EXPECT_EQ(forge->forgingSlot.size(), 5u);
  EXPECT_FALSE(forge->allSlots[4]->IsLocked());
  EXPECT_TRUE(forge->allSlots[5]->IsLocked());
}

TEST_F(ForgeWorld, RandomPreviewOverLevelZeroMaterialsIsRefusedWithALoggedError) {
  uint64_t dust = Put(kDust, 3);
  OpenForge();
  LogCapture log;
  for (int i = 0; i < 3; ++i) TapCell(dust);
  EXPECT_EQ(forge->MergeItemID, 0);
  EXPECT_FALSE(Shown("FPanel/FBt"));
  EXPECT_TRUE(log.Contains(LogKind::Error, "average level 0"));
}

}  // namespace
}  // namespace forge_test
