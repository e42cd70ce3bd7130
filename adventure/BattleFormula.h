// The battle's numbers as pure functions of their inputs: hit points, damage, coins, rewards and factors.
#pragma once

#include <cstdint>

// Every product that grows with the tower level saturates at the largest signed 64-bit value instead of
// wrapping, so a strong monster at level 600 stays the strongest rather than turning negative.
class BattleFormula {
 public:
  static constexpr int32_t kMaxTowerLevel = 600;
  static constexpr int kRaceCount = 9;

  // trunc(L ^ ((L div 10) x 0.08 + 1.1)) in 32-bit float, saturated; 0 for a level below 1.
  static int64_t LevelHpPower(int32_t level);
  // The hit-point factor of a level for a roll r of 8 to 11: r x LevelHpPower, saturated.
  static int64_t LevelHpFactor(int32_t level, int32_t roll);
  // A monster's maximum hit points: the level factor times its table Hp, saturated.
  static int64_t MonsterMaxHp(int64_t factor, uint32_t hp);
  // The hero's damage on one monster: srace x (skill x (boss x (race x base))) in 32-bit float, truncated,
  // and x 1.5 once more when critical.
  static int64_t HeroDamage(int64_t base, float boss, float race, float skill, float srace, bool critical);
  // Whether a critical roll of 0 to 100 is critical against a chance in percent.
  static bool IsCritical(int32_t roll, int32_t chance) { return roll < chance; }
  // Whether a drop of a rate in thousandths falls on a roll of 0 to 1000 under a drop factor.
  static bool Drops(float buffDrop, uint16_t rate, int32_t roll);
  // The coins of one kill at a level for a roll r of 10 to 49: (L x 0.2 + 1) x r in 64-bit float.
  static int64_t StageCoin(int32_t level, int32_t roll);
  // Money per hero hit: the hero's money per hit times the pet-skill factor in 32-bit float, saturated.
  static int64_t ClickMoney(int64_t heroMoney, float skillMoneyRate);
  // The MVP reward money at a tower level: pow(L div 10, 1.6) x 10000 in 32-bit float.
  static int32_t MvpRewardMoney(int32_t level);
  // The reputation of a boss clear at a tower level for a roll r of 5 to 14.
  static int32_t BossReputation(int32_t level, int32_t roll);
  // Monsters in a normal wave at a tower level for a roll of 0 to 99: 1 below level 30, else 3, 2 or 1.
  static int WaveSize(int32_t level, int32_t roll);
  // What one equipment effect adds to its factor: value x 0.1 / 10 in 32-bit float.
  static float EquipBonus(uint16_t value);
  // What one pet skill adds to its factor at a pet level: lv x (1/99) x (value div 10) x 0.1 in 32-bit float.
  static float SkillBonus(int32_t petLevel, uint16_t value);
  // a x b, stopping at the largest (or smallest) 64-bit value.
  static int64_t SaturatingMul(int64_t a, int64_t b);
};
