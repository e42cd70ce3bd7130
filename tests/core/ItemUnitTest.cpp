// The run-time item: quality grade, derived stats, names and stacking.
#include <gtest/gtest.h>

#include <string>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "forge/ItemUnit.h"
#include "tests/support/TestWorld.h"

namespace {

// Fills in just the table fields that the stat formulas use. Speed and critical default to zero
// for rows that test damage alone.
ItemData Row(uint8_t kind, uint8_t lv, uint16_t dmg, uint16_t spd = 0, uint16_t cri = 0) {
  ItemData row;
  row.Kind = kind;
  row.Lv = lv;
  row.Dmg = dmg;
  row.Spd = spd;
  row.Cri = cri;
  return row;
}

// A grade begins exactly at its lower bound, so 1495 is SSS and 1494 is SS. Grade C covers the
// widest span, from 800 to 1199, and everything below 700 is E.
TEST(ItemUnit, QualityGradeByRoll) {
  struct Case {
    uint16_t roll;
    const char* grade;
  };
  const Case cases[] = {{1495, "SSS"}, {1494, "SS"}, {1450, "SS"}, {1400, "S"}, {1300, "A"}, {1200, "B"}, {1199, "C"},
                        {1000, "C"},   {800, "C"},   {799, "D"},   {700, "D"}, {699, "E"}, {500, "E"}};
  for (const Case& c : cases) EXPECT_EQ(ItemUnit::ComputeQuality(c.roll), c.grade) << c.roll;
}

TEST(ItemUnit, StatsFromRowQualityAndEnhanceLevel) {
  struct Case {
    ItemData row;
    uint16_t roll;
    uint8_t enhance;
    uint16_t dmg, spd, cri;
    const char* why;
  };
  // Damage is row value x roll / 1000 x enhance factor. The first weapon gives 100 x 1.5 x (1 + 10
  // x 0.15) = 375. The second gives 123.4 x (1 + 18 x 0.3) = 789.76, cut to 789. Headgear and
  // accessories gain 0.2 per enhance level, so 50 x 0.5 x 1.6 = 40. In the last row 98302 does not
  // fit 16 bits and leaves 32766.
  const Case cases[] = {
      {Row(1, 2, 100), 1500, 10, 375, 0, 0, "level-2 weapon"},
      {Row(1, 4, 100), 1234, 18, 789, 0, 0, "level-4 weapon"},
      {Row(1, 4, 100), 1000, 0, 100, 0, 0, "unrolled weapon at +0"},
      {Row(1, 1, 100, 40, 30), 1500, 18, 420, 60, 45, "a weapon's speed and critical ignore the enhance level"},
      {Row(2, 1, 50), 500, 3, 40, 0, 0, "headgear"},
      {Row(3, 1, 0, 40, 40), 1500, 5, 0, 120, 120, "accessory"},
      {Row(9, 1, 70, 8, 9), 1500, 5, 70, 8, 9, "other kinds take the row"},
      {Row(1, 0, 100), 1000, 10, 200, 0, 0, "a weapon level below 1 takes the level-1 weight"},
      {Row(1, 9, 100), 1000, 10, 400, 0, 0, "a weapon level above 4 takes the level-4 weight"},
      {Row(2, 1, 65535), 1500, 0, 32766, 0, 0, "values above 65535 wrap"},
  };
  // Each row goes through all three formulas, so a stat that the row lacks must come out as 0.
  for (const Case& c : cases) {
    EXPECT_EQ(ItemUnit::ParseWeaponsDmg(c.row, c.roll, c.enhance), c.dmg) << c.why;
    EXPECT_EQ(ItemUnit::ParseWeaponsSpd(c.row, c.roll, c.enhance), c.spd) << c.why;
    EXPECT_EQ(ItemUnit::ParseWeaponsCri(c.row, c.roll, c.enhance), c.cri) << c.why;
  }
}

// The world is declared before the controller, so it exists first and is destroyed last.
class ItemUnitInBag : public ::testing::Test {
 protected:
  void SetUp() override {
    DataTableManager::Instance().LoadIntoTable(
        EnumDataTables::ItemData,
        R"([{"ID":4725,"Kind":2,"Lv":2,"Dmg":100,"Spd":10,"NameID":1,"StackAmount":1},
            {"ID":4001,"Kind":1,"Lv":1,"Dmg":100,"Spd":10},
            {"ID":50,"Kind":9,"Lv":1,"NameID":1,"StackAmount":10}])");
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData,
                                               R"([{"ID":1,"Content":["Cap","Cap","Cap","Cap","Cap"]}])");
  }
  // Leaves the quality roll at its default, which has no effect on the stats: the plain cap keeps
  // its table damage of 100.
  static ItemUnit Stack(uint16_t id, uint16_t amount = 1, uint8_t enhance = 0) {
    ItemAbility ability;
    ability.ID = id;
    ability.Amount = amount;
    ability.EnhanceValue = enhance;
    return ItemUnit(ability);
  }
  test_support::GameWorld world;
  GameMain game;
};

TEST_F(ItemUnitInBag, CharacterFiveStrengthensItsTwoItems) {
  ItemUnit cap = Stack(4725);
  ItemUnit sword = Stack(4001);
  EXPECT_EQ(cap.Dmg(), 100);
  // Both items were made before the character changed, so the new values show that stats are
  // worked out on each read and not stored in the item.
  game.playerUnit.SetChEffect(5);
  EXPECT_EQ(cap.Dmg(), 34364) << "99,900 wraps";
  EXPECT_EQ(cap.Spd(), 7000);
  EXPECT_EQ(sword.Dmg(), 30000);
  EXPECT_EQ(sword.Spd(), 10) << "the weapon's speed has no character factor";
}

TEST_F(ItemUnitInBag, NamesCarryTheEnhancePrefix) {
  EXPECT_EQ(Stack(4725).EnhanceStr(), "");
  ItemUnit cap = Stack(4725, 1, 3);
  EXPECT_EQ(cap.EnhanceStr(), "+3 ");
  // The colour tag comes from the item's level of 2 and encloses the name alone, leaving the
  // enhance prefix outside. Levels 0 and 5 have no colour and give no tag.
  EXPECT_EQ(cap.Name(), "+3 [679AFF]Cap[-]");
  EXPECT_EQ(cap.NameNoPP(), "[679AFF]Cap[-]");
  EXPECT_EQ(ItemUnit::LevelColor(0), "");
  EXPECT_EQ(ItemUnit::LevelColor(5), "");
}

TEST_F(ItemUnitInBag, StackingFillsUpToTheStackSize) {
  ItemUnit a = Stack(50, 8);
  // Combine returns what did not fit: 8 + 5 is 13, the stack holds 10, and 3 are left for the
  // caller to place.
  EXPECT_EQ(a.Combine(5), 3);
  EXPECT_EQ(a.Ability.Amount, 10);
  ItemUnit b = Stack(50, 8);
  EXPECT_EQ(b.Combine(2), 0);
  EXPECT_EQ(b.Ability.Amount, 10);

  ItemUnit worn = Stack(50, 4);
  worn.SetIsLocked(true);
  worn.SetIsequiped(true);
  EXPECT_TRUE(worn.CombineAble(Stack(50))) << "lock and worn flags play no part";
  EXPECT_FALSE(a.CombineAble(Stack(50))) << "a full stack";
  EXPECT_FALSE(worn.CombineAble(Stack(4001)));
}

TEST_F(ItemUnitInBag, FreeUnitsAreStoredMinusReservedAndNeverWrap) {
  ItemUnit stack = Stack(50, 3);
  stack.TakeTemporary = 3;
  EXPECT_EQ(stack.Amount(), 0);
  // More is reserved than stored. Plain unsigned subtraction would turn 3 - 5 into a huge amount,
  // so the result has to stop at 0.
  stack.TakeTemporary = 5;
  EXPECT_EQ(stack.Amount(), 0);
  // Sets the stored amount and leaves the reservation standing, so 9 - 5 = 4 are free.
  stack.SetAmount(9);
  EXPECT_EQ(stack.Amount(), 4);
  EXPECT_EQ(stack.TakeTemporary, 5);
}

TEST_F(ItemUnitInBag, OnlyGearOfTheHerosLevelIsEquipable) {
  // Item 1 is a weapon that needs level 5, and reaching exactly that level is enough. Item 2 has
  // no level condition and is refused for its kind.
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::ItemData,
                                             R"([{"ID":1,"Kind":1,"LvCondition":5},{"ID":2,"Kind":9}])");
  game.saveData.playerAB.Lv = 4;
  EXPECT_FALSE(Stack(1).CheckEquipable());
  game.saveData.playerAB.Lv = 5;
  EXPECT_TRUE(Stack(1).CheckEquipable());
  EXPECT_FALSE(Stack(2).CheckEquipable());
}

}  // namespace
