// The table records' own operations: recipe key, drop order, forging weight, coloured names and stage lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DataTableManager.h"
#include "core/ForgingData.h"
#include "core/GameMain.h"
#include "core/NpcData.h"
#include "core/StageData.h"
#include "core/StringTableData.h"

namespace {

// Fills table records by hand and checks what their own methods derive from the fields. Most cases
// set a few fields on a default record and call one getter, so they need no loaded table. The
// item-name and default-string cases also read texts through the shared DataTableManager instance,
// so each loads the StringData rows it relies on first.
TEST(TableRecords, RecipeKeySortsTheNonZeroMaterialsAndJoinsThem) {
  struct Case {
    std::array<uint16_t, 8> sources;
    const char* hash;
  };
  // Zeros are dropped, the rest is sorted as numbers and joined without a separator: 5, 5, 2 gives
  // 2, 5, 5 and so "255". The 12, 3, 12 row tells number order from text order, which would give
  // "12123".
  const Case cases[] = {
      {{5, 0, 0, 5, 2, 0, 0, 0}, "255"},
      {{0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {{12, 0, 3, 12, 0, 0, 0, 0}, "31212"},
      {{0, 213, 0, 0, 0, 0, 0, 1}, "1213"},
  };
  for (const Case& c : cases) {
    ForgingData recipe;
    // The eight sources are separate fields, not an array, so pointers to them let the loop fill
    // them by index.
    uint16_t* fields[] = {&recipe.source1, &recipe.source2, &recipe.source3, &recipe.source4,
                          &recipe.source5, &recipe.source6, &recipe.source7, &recipe.source8};
    for (int i = 0; i < 8; ++i) *fields[i] = c.sources[i];
    EXPECT_EQ(recipe.GetHash(), c.hash);
  }
  ForgingData recipe;
  recipe.source2 = 12;
  recipe.source5 = 3;
  recipe.source6 = 12;
  // Unlike the hash, this list is not sorted: slots 2, 5 and 6 come back as 12, 3, 12 with the
  // empty slots left out.
  EXPECT_EQ(recipe.GetMaterialID(), (std::vector<uint16_t>{12, 3, 12})) << "field order, repeats kept";
}

TEST(TableRecords, DropListIsByRateHighestFirstAndStable) {
  NpcData npc;
  npc.DropItem1 = 10;
  npc.Rate1 = 5;
  npc.DropItem3 = 11;
  npc.Rate3 = 50;
  npc.DropItem6 = 12;
  // The same rate as slot 1 makes a tie, so item 10 must stay ahead of item 12 because its slot
  // comes first.
  npc.Rate6 = 5;
  std::vector<uint16_t> ids;
  for (const DropItemStruct& drop : npc.GetDropItemList()) ids.push_back(drop.ID);
  EXPECT_EQ(ids, (std::vector<uint16_t>{11, 10, 12}));
}

TEST(TableRecords, ForgingWeightKeepsTheLow16Bits) {
  EffectData row;
  row.ParmC = 65535;
  row.ParmD = 1;
  row.ParmE = 7;
  row.ParmF = 100;
  // 65535 + 1 * 1 is 65536, whose low 16 bits are 0.
  EXPECT_EQ(row.GetForgingRate({1, 0, 0}), 0);
  EXPECT_EQ(row.GetForgingRate({0, 0, 0}), 65535);
  row.ParmC = 10;
  // ParmC is the base and the three counts multiply ParmD, ParmE and ParmF: 10 + 2 * 1 + 1 * 7 + 3
  // * 100 = 319.
  EXPECT_EQ(row.GetForgingRate({2, 1, 3}), 10 + 2 + 7 + 300);
}

TEST(TableRecords, ItemNameIsColouredByLevelAndAlwaysClosed) {
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData,
                                             R"([{"ID":7,"Content":["Sword","Sword","Sword","Sword","Sword"]}])");
  ItemData item;
  item.NameID = 7;
  item.Lv = 0;
  // Level 0 adds no opening colour tag, yet the closing one is still appended.
  EXPECT_EQ(item.GetName(), "Sword[-]");
  item.Lv = 3;
  EXPECT_EQ(item.GetName(), "[BD40FF]Sword[-]");
  EXPECT_EQ(item.GetNameNoColor(), "Sword");
}

TEST(TableRecords, StageListsSkipEmptySlotsAndKeepTheirOwnRates) {
  StageData stage;
  stage.Monster1 = 21;
  stage.Rate1 = 1;
  stage.Monster2 = 0;
  stage.Rate2 = 9;
  stage.Monster3 = 23;
  stage.Rate3 = 3;
  stage.Mvp2 = 40;
  stage.Mvp2_Rate = 6;
  std::vector<DropItemStruct> monsters = stage.GetMonsterList();
  // Slot 2 has a rate but no ID, so it is left out. The second entry must then be slot 3 with its
  // own rate 3, not the 9 of the skipped slot.
  ASSERT_EQ(monsters.size(), 2u);
  EXPECT_EQ(monsters[1].ID, 23);
  EXPECT_EQ(monsters[1].Rate, 3);
  EXPECT_EQ(stage.GetMonsterListID(), (std::vector<uint16_t>{21, 23}));
  ASSERT_EQ(stage.GetBossList().size(), 1u);
  EXPECT_EQ(stage.GetBossList()[0].Rate, 6);
}

TEST(TableRecords, DefaultStringRowHasFiveEmptyTexts) {
  StringTableData row;
  EXPECT_EQ(row.Content, std::vector<std::string>(5));
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData, "[]");
  GameMain game;
  // No row has ID 1 after an empty array is loaded, and the lookup must give an empty text for
  // each language index from 0 to 4.
  for (int language = 0; language < 5; ++language) {
    game.saveData.LanguageSet = language;
    EXPECT_EQ(DataTableManager::GetTableString(1), "");
  }
}

}  // namespace
