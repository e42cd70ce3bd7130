// The battle's formulas at their edges: hit points by level with saturation, damage, criticals, drops and rewards.
#include <gtest/gtest.h>

#include <limits>

#include "adventure/BattleFormula.h"
#include "adventure/BattleStage.h"
#include "adventure/DmgUnit.h"
#include "adventure/TowerProgress.h"
#include "engine/World.h"

namespace {

// Checks the battle arithmetic through direct calls, with no adventure screen running. Random
// outcomes such as criticals, drops and wave sizes take their roll as an argument, so exact
// boundaries can be tested. Results near the top of int64 must stop at kMax rather than wrap, and
// fractions are cut, not rounded. The weighted pick draws its own roll, so it is judged by
// frequency over many draws.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(BattleFormula, HitPointsGrowWithTheLevelAndSaturateAtTheTop) {
  struct Case {
    int32_t level;
    int64_t power;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{10, 15}, Case{25, 57}, Case{30, 95}, Case{100, 6309}}) {
    EXPECT_EQ(BattleFormula::LevelHpPower(c.level), c.power) << "level " << c.level;
  }
  int64_t top = BattleFormula::LevelHpPower(600);
  EXPECT_GT(top, 24'000'000'000'000'000);
  EXPECT_LT(top, 26'000'000'000'000'000);
  // Level 25 has the power 57 in the table above, so a roll of 8 gives 456.
  EXPECT_EQ(BattleFormula::LevelHpFactor(25, 8), 8 * 57);
  // Hp 34 is the most that fits at level 600; more saturates instead of turning negative.
  EXPECT_GT(BattleFormula::MonsterMaxHp(BattleFormula::LevelHpFactor(600, 11), 34), 0);
  EXPECT_EQ(BattleFormula::MonsterMaxHp(BattleFormula::LevelHpFactor(600, 11), 1000), kMax);
  // 4294967295 is the largest uint32_t; read as a signed 32-bit value it would be -1 and give
  // negative hit points.
  EXPECT_EQ(BattleFormula::MonsterMaxHp(BattleFormula::LevelHpFactor(600, 11), 4294967295u), kMax);
}

TEST(BattleFormula, DamageMultipliesTheFactorsAndCriticalsAddHalf) {
  EXPECT_EQ(BattleFormula::HeroDamage(100, 1, 1, 1, 1, false), 100);
  EXPECT_EQ(BattleFormula::HeroDamage(100, 1, 1, 1, 1, true), 150);
  // 1 x 1.5 is 1.5, cut to 1: the critical bonus is lost on the smallest hit.
  EXPECT_EQ(BattleFormula::HeroDamage(1, 1, 1, 1, 1, true), 1);
  // 1.5 x 1.1 x 1.2 x 1.05 is 2.079, so 207.9 is cut to 207.
  EXPECT_EQ(BattleFormula::HeroDamage(100, 1.5f, 1.1f, 1.2f, 1.05f, false), 207);
  EXPECT_EQ(BattleFormula::HeroDamage(kMax, 2, 2, 2, 2, true), kMax);

  struct Crit {
    int32_t roll, chance;
    bool critical;
  };
  // The roll must be strictly below the chance: 50 against 50 fails, and a chance of 0 fails even
  // on a roll of 0.
  for (const Crit& c : {Crit{100, 101, true}, Crit{0, 1, true}, Crit{0, 0, false}, Crit{50, 50, false}}) {
    EXPECT_EQ(BattleFormula::IsCritical(c.roll, c.chance), c.critical) << c.roll << " vs " << c.chance;
  }
}

TEST(BattleFormula, DropsCompareTheBuffedRateWithTheRoll) {
  struct Case {
    float buff;
    uint16_t rate;
    int32_t roll;
    bool drops;
  };
  // Here equality is enough: 2 x 500 reaches 1000, while 999 misses it. A rate of 0 therefore
  // still drops on a roll of 0.
  for (const Case& c : {Case{2, 500, 1000, true}, Case{1, 1000, 1000, true}, Case{1, 999, 1000, false},
                        Case{1, 0, 0, true}, Case{1, 0, 1, false}}) {
    EXPECT_EQ(BattleFormula::Drops(c.buff, c.rate, c.roll), c.drops) << c.buff << " x " << c.rate << " vs " << c.roll;
  }
}

TEST(BattleFormula, RewardsFollowTheTowerLevel) {
  EXPECT_EQ(BattleFormula::StageCoin(1, 10), 12);
  // (600 x 0.2 + 1) x 49 = 121 x 49 = 5929.
  EXPECT_EQ(BattleFormula::StageCoin(600, 49), 5929);
  // The level is divided by 10 as an integer, so levels below 10 pay nothing.
  EXPECT_EQ(BattleFormula::MvpRewardMoney(9), 0);
  EXPECT_EQ(BattleFormula::MvpRewardMoney(25), 30314);
  EXPECT_GT(BattleFormula::MvpRewardMoney(600), 6'900'000);
  EXPECT_EQ(BattleFormula::BossReputation(20, 5), 100);
  EXPECT_EQ(BattleFormula::BossReputation(20, 14), 280);
  EXPECT_EQ(BattleFormula::ClickMoney(kMax, 3.0f), kMax);
  EXPECT_EQ(BattleFormula::ClickMoney(3, 1.5f), 4);
  EXPECT_FLOAT_EQ(BattleFormula::EquipBonus(50), 0.5f);
  EXPECT_NEAR(BattleFormula::SkillBonus(99, 109), 1.0f, 1e-5);  // ParmA div 10: 109 counts as 100
  EXPECT_FLOAT_EQ(BattleFormula::SkillBonus(0, 100), 0.0f);
}

TEST(BattleFormula, WaveSizeIsOneBelowLevel30) {
  struct Case {
    int32_t level, roll, size;
  };
  // At level 30, rolls 0 to 9 give three monsters, 10 to 39 two, and from 40 one.
  for (const Case& c : {Case{29, 0, 1}, Case{30, 9, 3}, Case{30, 10, 2}, Case{30, 39, 2}, Case{30, 40, 1},
                        Case{600, 99, 1}}) {
    EXPECT_EQ(BattleFormula::WaveSize(c.level, c.roll), c.size) << c.level << "/" << c.roll;
  }
}

TEST(BattleFormula, WeightedPicksTakeAZeroWeightHeadOnlyOnARollOfZeroAndNothingFromAnEmptyList) {
  EXPECT_EQ(BattleStage::RandIndex({}), -1);
  engine::World world(3);
  int heads = 0;
  for (int i = 0; i < 2000; ++i) {
    int index = BattleStage::RandIndex({{11, 0}, {12, 10}});
    ASSERT_TRUE(index == 0 || index == 1);
    heads += index == 0;
  }
  // The tolerance of 60 is over four standard deviations (about 13.4) wide.
  EXPECT_NEAR(heads, 200, 60);  // a roll of 0 in 0..9
}

TEST(TowerProgress, TheLevelStopsAt600AndTheRecordKeepsTheBest) {
  struct Case {
    int32_t level, step, after;
    bool ran;
  };
  // A step past the top is cut, 598 + 5 to 600, and still counts as a change; a step from 600
  // itself is refused.
  for (const Case& c : {Case{1, 1, 2, true}, Case{599, 1, 600, true}, Case{600, 1, 600, false},
                        Case{598, 5, 600, true}, Case{5, 0, 5, true}}) {
    BattleSave bs;
    bs.StageLevel = c.level;
    PlayerSaveData save;
    save.Record_StageLevel = 3;
    EXPECT_EQ(TowerProgress::SetLevel(bs, save, c.step), c.ran) << c.level;
    EXPECT_EQ(bs.StageLevel, c.after);
    // A refused step leaves the record at 3, although the level stands at 600.
    EXPECT_EQ(save.Record_StageLevel, c.ran ? std::max(3, c.after) : 3);
  }
}

TEST(DmgUnit, AZeroHitShowsMiss) {
  EXPECT_EQ(DmgUnit(0, false).GetValueString(), "[ff0000]miss[-]");
  EXPECT_EQ(DmgUnit(1234, true).GetValueString(), "1234");
  // Negative values count as a miss too, not just zero.
  EXPECT_TRUE(DmgUnit(-1, false).isMiss());
}

}  // namespace
