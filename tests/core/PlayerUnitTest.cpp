// The hero's formulas in 32-bit float, the experience curves, forging checks, equipment and rebirth numbers.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/PlayerUnit.h"
#include "engine/Log.h"
#include "tests/support/TestWorld.h"

namespace {

// Checks the numbers PlayerUnit derives for the hero against worked results. A test writes its
// inputs into the save record, the item pack or a table, calls PlayerUnit, then reads the return
// value or the changed save fields. Hero() and Unit() reach into the same GameMain, so a write
// through one is seen through the other. The tables sit in the DataTableManager singleton, which
// is why SetUp loads level and item rows before a test body runs. Apart from one rebirth cost,
// floats are compared exactly, so even a reordered product can fail a test.
std::string ReadFixture(const std::string& name) { return test_support::ReadFixture("tables/" + name); }

class PlayerUnitFormulas : public ::testing::Test {
 protected:
  // Items 2 and 3 share kind 2 and so compete for one slot, while item 4 has a kind that cannot be
  // worn. Item 1 is the weapon whose 50 damage and 30 speed enter the worked numbers below.
  void SetUp() override {
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::LevelData, ReadFixture("level.json"));
    DataTableManager::Instance().LoadIntoTable(
        EnumDataTables::ItemData,
        R"([{"ID":1,"Kind":1,"Lv":1,"Dmg":50,"Spd":30},{"ID":2,"Kind":2,"Lv":1,"Dmg":10},{"ID":3,"Kind":2,"Lv":1,"Dmg":20},
            {"ID":4,"Kind":9}])");
  }
  PlayerAbility& Hero() { return game.saveData.playerAB; }
  PlayerUnit& Unit() { return game.playerUnit; }
  // The returned reference points into the game's ItemPack. One test holds the first reference
  // while it adds a second stack, so ItemPack must not move its entries when it grows.
  ItemUnit& AddStack(uint64_t uid, uint16_t id) {
    ItemAbility ability;
    ability.ID = id;
    ability.Uid = uid;
    ability.Amount = 1;
    return *game.ItemPack.TryAdd(uid, ItemUnit(ability)).first;
  }

  // Declared before game, so it is built first and destroyed last; swapping the two members would
  // build the GameMain without it.
  test_support::GameWorld world;
  GameMain game;
};

TEST_F(PlayerUnitFormulas, ANewHeroHasTheSmallestNumbers) {
  EXPECT_EQ(Unit().GetAttack(), 1);
  EXPECT_EQ(Unit().GetSpeed(), 1);
  EXPECT_EQ(Unit().GetCri(), 1);
  EXPECT_EQ(Unit().GetTotalyDmg(), 1);
  // Speed 1 takes 1 x 0.02 off the base of 4 seconds.
  EXPECT_EQ(Unit().GetAttackTimeDelay(), 3.98f);
}

TEST_F(PlayerUnitFormulas, AttackSpeedAndCriticalTruncateTheFloatProducts) {
  struct Case {
    uint16_t lv;
    uint16_t levels;
    int32_t reborn;
    int64_t attack;
    int32_t speed;
    int32_t cri;
    int32_t cri2;
  };
  // Truncation comes after the last factor. In the row {100, 50, 3} the critical value is 21, yet
  // character 2 gives 32: half as much again on the truncated 21 would be 31.5 and end as 31. The
  // row {1, 1, 10} fits 1 x 2.6 = 2.6, cut to 2, and 3.9, cut to 3.
  const Case cases[] = {
      {1, 1, 0, 1, 1, 1, 1},       {7, 1, 0, 14, 1, 1, 1},      {10, 1, 0, 20, 2, 2, 3},
      {100, 1, 0, 1515, 11, 11, 16}, {100, 50, 3, 2925, 21, 21, 32}, {1, 1, 10, 2, 2, 2, 3},
      {250, 120, 12, 56627, 163, 163, 245},
  };
  for (const Case& c : cases) {
    Hero().Lv = c.lv;
    Hero().DmgLevel = Hero().SpeedLevel = Hero().CriLevel = c.levels;
    game.saveData.RebornTimes = c.reborn;
    // The previous round leaves character 2 active, so the plain character has to be set again
    // before the unraised values are read.
    Unit().SetChEffect(1);
    EXPECT_EQ(Unit().GetAttack(), c.attack) << c.lv << "/" << c.levels << "/" << c.reborn;
    EXPECT_EQ(Unit().GetSpeed(), c.speed) << c.lv;
    EXPECT_EQ(Unit().GetCri(), c.cri) << c.lv;
    Unit().SetChEffect(2);
    EXPECT_EQ(Unit().GetCri(), c.cri2) << "character 2 raises the critical chance by half";
  }
}

// The values fit 1 + 0.1 per rebirth, with a further factor of 1.3 from the tenth on: 9 gives 1.9,
// 10 gives 2.0 x 1.3 = 2.6 and 11 gives 2.1 x 1.3 = 2.73. The long literals spell out the nearest
// 32-bit floats.
TEST_F(PlayerUnitFormulas, RebornFactor) {
  EXPECT_EQ(PlayerUnit::GetRebornsRate(0), 1.0f);
  EXPECT_EQ(PlayerUnit::GetRebornsRate(9), 1.9000000953674316f);
  EXPECT_EQ(PlayerUnit::GetRebornsRate(10), 2.5999999046325684f);
  EXPECT_EQ(PlayerUnit::GetRebornsRate(11), 2.7299997806549072f);
}

TEST_F(PlayerUnitFormulas, DamageAddsWornGearAndCharacterFactors) {
  Hero().Lv = 100;
  Hero().Equip_Hand = 10;
  AddStack(10, 1).SetIsequiped(true);
  struct Case {
    uint8_t character;
    int64_t damage;
  };
  // A = 1515, E = 50: s = 50 x 15 + 50 + 1515 = 2315.
  for (const Case& c : {Case{1, 2315}, Case{3, 1620}, Case{6, 4097}, Case{7, 4097}}) {
    // Character 3 fits a factor of 0.7: 2315 x 0.7 = 1620.5, cut to 1620.
    Unit().SetChEffect(c.character);
    EXPECT_EQ(Unit().GetTotalyDmg(), c.damage) << int(c.character);
  }
  Unit().SetChEffect(1);
  Unit().Buff_Atk = 0.0f;
  EXPECT_EQ(Unit().GetTotalyDmg(), 1) << "below 2 gives 1";
  // Converting an infinite float to an integer is undefined in C++, so the formula has to catch it
  // before the cast.
  Unit().Buff_Atk = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Unit().GetTotalyDmg(), 1) << "an infinite product gives 1";
}

TEST_F(PlayerUnitFormulas, AttackIntervalHasAFloorAndTheOverSpeedValue) {
  Hero().Equip_Hand = 10;
  // The stack is not marked as worn here, yet its speed counts: the interval finds the weapon
  // through Equip_Hand.
  AddStack(10, 1);
  // Speed 1 plus 30 div 3 gives 11 x -0.02.
  EXPECT_EQ(Unit().GetAttackTimeDelay(), 4.0f + 1.0f * (11.0f * -0.02f));
  Hero().Lv = 2000;
  Hero().SpeedLevel = 500;
  EXPECT_EQ(Unit().GetAttackTimeDelay(), 0.2f);
  // The over-speed value lies below the 0.2 floor, so it has to bypass that clamp. It also stays
  // at 0.05 when the level drops to 1 afterwards.
  Unit().Buff_OverSpeed = true;
  EXPECT_EQ(Unit().GetAttackTimeDelay(), 0.05f);
  Hero().Lv = 1;
  EXPECT_EQ(Unit().GetAttackTimeDelay(), 0.05f);
}

TEST_F(PlayerUnitFormulas, ClickMoneyFollowsTheClickMoneyLevel) {
  game.GetEffValue(10005).Value = 10;
  EXPECT_EQ(Unit().GetClickMoney(), 119);
  Unit().SetChEffect(4);
  // Five times the truncated 119 would be 595. The 597 fits a factor of five applied to about
  // 119.4 before truncation.
  EXPECT_EQ(Unit().GetClickMoney(), 597);
}

TEST_F(PlayerUnitFormulas, ForgingSuccessByJobLevel) {
  ForgingData recipe;
  recipe.C_JobLv = 10;
  recipe.SuccedRate = 5;
  struct Case {
    uint16_t job;
    uint8_t rate;
    float success;
  };
  // With a rate of 5, meeting the job level exactly gives 40, and each level above adds 5: job 14
  // gives 40 + 4 x 5 = 60, and job 30 would give 140 but stops at 100. Rate 0 means certain
  // success, but the job level is tested first, so {9, 0} still gives 0.
  const Case cases[] = {{9, 5, 0}, {10, 5, 40}, {14, 5, 60}, {30, 5, 100}, {10, 0, 100}, {200, 0, 100}, {9, 0, 0}};
  for (const Case& c : cases) {
    Hero().Job = c.job;
    recipe.SuccedRate = c.rate;
    EXPECT_EQ(Unit().PairSuccedRate(recipe), c.success) << c.job << "/" << int(c.rate);
  }
  Hero().Job = 150;
  EXPECT_EQ(Unit().Job(), 140) << "a saved job level above the cap reads as 140";
}

TEST_F(PlayerUnitFormulas, ForgingRequirementsAndTheirLines) {
  // Five equal texts per id keep the expected lines independent of the save's language.
  DataTableManager::Instance().LoadIntoTable(
      EnumDataTables::StringData, R"([{"ID":577,"Content":["Job","Job","Job","Job","Job"]},
                                      {"ID":578,"Content":["Rep","Rep","Rep","Rep","Rep"]}])");
  ForgingData recipe;
  recipe.C_JobLv = 3;
  recipe.C_Reputation = 100;
  recipe.ForgingCost = 500;
  Hero().Job = 3;
  Hero().Reputation = 99;
  game.saveData.Money = 500;
  EXPECT_FALSE(Unit().PairRequirementChecking(recipe));
  // Green marks a met requirement and red an unmet one. The forging cost gets no line here,
  // although the check below fails when money is one short.
  EXPECT_EQ(Unit().PairRequirementString(recipe), "[00FF00]Job 3[-]\n[FF0000]Rep 100[-]\n");
  Hero().Reputation = 100;
  EXPECT_TRUE(Unit().PairRequirementChecking(recipe));
  game.saveData.Money = 499;
  EXPECT_FALSE(Unit().PairRequirementChecking(recipe));
  // A reputation requirement of 0 drops its line altogether.
  recipe.C_Reputation = 0;
  EXPECT_EQ(Unit().PairRequirementString(recipe), "[00FF00]Job 3[-]\n");
}

TEST_F(PlayerUnitFormulas, JobExperienceCarriesOverSeveralLevels) {
  Hero().Job = 1;
  // Levels 1, 2 and 3 cost 10, 20 and 30, so 65 points pay for three levels and leave 5. The
  // return value is the number of levels gained.
  EXPECT_EQ(Unit().ComputerJob(10 + 20 + 30 + 5), 3);
  EXPECT_EQ(Hero().Job, 4);
  EXPECT_EQ(Hero().JobExp, 5u);
  EXPECT_EQ(Unit().NextJobExp(), 40u);

  Hero().Job = 110;
  Hero().JobExp = 7;
  EXPECT_EQ(Unit().ComputerJob(1000), 0) << "at the cap the experience is lost";
  EXPECT_EQ(Hero().Job, 110);
  EXPECT_EQ(Hero().JobExp, 7u);
}

TEST_F(PlayerUnitFormulas, AMissingLevelRowStopsTheCurveAtThatLevel) {
  Hero().Job = 5;
  engine::LogCapture log;
  // Level 5 costs 50, and the remaining 7 stay stored at level 6. Unlike at the cap, experience
  // goes on collecting there, because only the table row is missing.
  EXPECT_EQ(Unit().ComputerJob(50 + 7), 1);
  EXPECT_EQ(Hero().Job, 6) << "level 6 has no row";
  EXPECT_EQ(Hero().JobExp, 7u);
  EXPECT_EQ(Unit().ComputerJob(std::numeric_limits<uint32_t>::max()), 0);
  EXPECT_EQ(Hero().Job, 6);
  EXPECT_EQ(Hero().JobExp, std::numeric_limits<uint32_t>::max()) << "the experience saturates";
  EXPECT_EQ(Unit().NextJobExp(), std::numeric_limits<uint32_t>::max());
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "找不到資料 group:1  lv: 6"));
}

TEST_F(PlayerUnitFormulas, QuestExperienceStopsAt99) {
  Hero().QuestLv = 97;
  Unit().ComputerQuestLv(12);
  EXPECT_EQ(Hero().QuestLv, 99);
  EXPECT_EQ(Hero().QuestExp, 0u) << "what is left on reaching 99 is dropped";
  Unit().ComputerQuestLv(100);
  EXPECT_EQ(Hero().QuestLv, 99);
  EXPECT_EQ(Hero().QuestExp, 0u);
  Hero().QuestLv = 1;
  Unit().ComputerQuestLv(4);
  EXPECT_EQ(Hero().QuestExp, 4u);
  EXPECT_EQ(Unit().NextQuestExp(), 10u);
}

TEST_F(PlayerUnitFormulas, ReputationNeverLeavesItsRange) {
  Hero().Reputation = 4;
  // The field is unsigned: 4 - 10 would wrap to 4294967286 + 4 without the clamp, and the addition
  // below would wrap to 3.
  Unit().AddReputation(-10);
  EXPECT_EQ(Hero().Reputation, 0u);
  Hero().Reputation = std::numeric_limits<uint32_t>::max() - 1;
  Unit().AddReputation(5);
  EXPECT_EQ(Hero().Reputation, std::numeric_limits<uint32_t>::max());
}

TEST_F(PlayerUnitFormulas, RebirthLevelAndCost) {
  for (auto [r, lv] : {std::pair{0, 140}, {10, 240}, {11, 300}, {40, 300}}) EXPECT_EQ(PlayerUnit::GetRebornLv(r), lv);
  EXPECT_EQ(PlayerUnit::GetRebornCost(0), 10000000);
  // Near 26 million neighbouring 32-bit floats are 2 apart, so the tolerance of 8 allows four
  // float steps.
  EXPECT_NEAR(static_cast<double>(PlayerUnit::GetRebornCost(1)), 26390156.0, 8.0);
  EXPECT_EQ(PlayerUnit::GetRebornCost(23), 1113315250012160);
  EXPECT_EQ(PlayerUnit::GetRebornCost(30), 1821788493316096);
  EXPECT_EQ(PlayerUnit::GetRebornCost(std::numeric_limits<int32_t>::max()), std::numeric_limits<int64_t>::max())
      << "the float product saturates";
}

TEST_F(PlayerUnitFormulas, WearingAStackReplacesTheWornOneOfItsKind) {
  ItemUnit& oldHead = AddStack(20, 2);
  ItemUnit& newHead = AddStack(21, 3);
  Unit().SetEquip(20);
  EXPECT_TRUE(oldHead.Isequiped());
  Unit().SetEquip(21);
  EXPECT_FALSE(oldHead.Isequiped());
  EXPECT_TRUE(newHead.Isequiped());
  EXPECT_EQ(Hero().Equip_Head, 21u);
  // Counts item 3 alone; if the replaced head piece still counted, the sum would be 30.
  EXPECT_EQ(Unit().GetEquipsAtk(), 20);

  engine::LogCapture log;
  Unit().SetEquip(999);
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "找不到道具 UID:999"));
  EXPECT_EQ(Hero().Equip_Head, 21u);

  AddStack(22, 4);
  Unit().SetEquip(22);
  EXPECT_FALSE(game.ItemPack.Find(22)->Isequiped()) << "a consumable is not worn";
  // Takes the kind of the slot, not a uid as SetEquip does.
  Unit().SetUnEquip(2);
  EXPECT_EQ(Hero().Equip_Head, 0u);
  EXPECT_FALSE(newHead.Isequiped());
}

TEST_F(PlayerUnitFormulas, PetsGoToTheSlotOfTheirPosition) {
  NpcData pet;
  pet.ID = 77;
  pet.Pos = 2;
  Unit().TakePet(pet);
  EXPECT_EQ(Unit().GetTakePet(2), 77);
  EXPECT_EQ(Hero().TakePet2, 77);
  pet.Pos = 4;
  Unit().TakePet(pet);
  EXPECT_EQ(Unit().GetTakePet(4), 0);
  // UnTakePet picks the slot from Pos, so the position must be 2 again for the pet taken first.
  pet.Pos = 2;
  Unit().UnTakePet(pet);
  EXPECT_EQ(Hero().TakePet2, 0);
}

TEST_F(PlayerUnitFormulas, OnlyCharactersOneToSevenTakeEffect) {
  Unit().SetChEffect(7);
  // Character n sets flag n - 1. Character 0 sets none and clears the flag left by 7.
  EXPECT_TRUE(Unit().chEff[6]);
  engine::LogCapture log;
  Unit().SetChEffect(0);
  EXPECT_EQ(std::count(Unit().chEff.begin(), Unit().chEff.end(), true), 0);
  EXPECT_EQ(log.Count(engine::LogKind::Error), 1);
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::EffectData, R"([{"ID":10213,"Discript":5}])");
  EXPECT_EQ(PlayerUnit::GetCharacterEffecter(3).ID, 10213);
  EXPECT_EQ(PlayerUnit::GetCharacterEffecter(8).ID, 0);
}

}  // namespace
