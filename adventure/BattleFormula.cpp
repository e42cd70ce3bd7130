// The battle's numbers, in the float widths and orders of operation the game's balance was tuned with.
#include "adventure/BattleFormula.h"

#include <cmath>
#include <limits>

#include "core/CommonFunction.h"

// Computes battle numbers from the arguments alone, keeping no state between calls. LevelHpFactor
// multiplies a roll by LevelHpPower, and MonsterMaxHp multiplies such a factor by a table value,
// both through SaturatingMul. Damage, coins and money are worked out in floating point and
// converted back to integers. When a product overflows neither factor is zero, so differing signs
// mean the smallest value and equal signs the largest.
int64_t BattleFormula::SaturatingMul(int64_t a, int64_t b) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

int64_t BattleFormula::LevelHpPower(int32_t level) {
  if (level < 1) return 0;
  // The integer division raises the exponent once every ten levels: level 19 uses 1.18, level 20
  // uses 1.26.
  float exponent = static_cast<float>(level / 10) * 0.08f + 1.1f;
  return CommonFunction::FloatToInt64(powf(static_cast<float>(level), exponent));
}

int64_t BattleFormula::LevelHpFactor(int32_t level, int32_t roll) { return SaturatingMul(roll, LevelHpPower(level)); }

int64_t BattleFormula::MonsterMaxHp(int64_t factor, uint32_t hp) {
  return SaturatingMul(factor, static_cast<int64_t>(hp));
}

int64_t BattleFormula::HeroDamage(int64_t base, float boss, float race, float skill, float srace, bool critical) {
  float damage = srace * (skill * (boss * (race * static_cast<float>(base))));
  int64_t value = CommonFunction::FloatToInt64(damage);
  // Works on the already truncated value: 7.9 becomes 7, then 10.5, then 10.
  if (critical) value = CommonFunction::FloatToInt64(static_cast<float>(value) * 1.5f);
  return value;
}

bool BattleFormula::Drops(float buffDrop, uint16_t rate, int32_t roll) {
  return buffDrop * static_cast<float>(rate) >= static_cast<float>(roll);
}

int64_t BattleFormula::StageCoin(int32_t level, int32_t roll) {
  return CommonFunction::FloatToInt64((static_cast<double>(level) * 0.2 + 1.0) * static_cast<double>(roll));
}

int64_t BattleFormula::ClickMoney(int64_t heroMoney, float skillMoneyRate) {
  return CommonFunction::FloatToInt64(static_cast<float>(heroMoney) * skillMoneyRate);
}

int32_t BattleFormula::MvpRewardMoney(int32_t level) {
  if (level < 10) return 0;
  return CommonFunction::FloatToInt32(powf(static_cast<float>(level / 10), 1.6f) * 10000.0f);
}

int32_t BattleFormula::BossReputation(int32_t level, int32_t roll) {
  int64_t gain = SaturatingMul(level, roll);
  if (gain > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (gain < 0) return 0;
  return static_cast<int32_t>(gain);
}

int BattleFormula::WaveSize(int32_t level, int32_t roll) {
  if (level < 30) return 1;
  // Over rolls 0 to 99 this gives three monsters on 10 rolls, two on 30 and one on 60.
  if (roll < 10) return 3;
  if (roll < 40) return 2;
  return 1;
}

float BattleFormula::EquipBonus(uint16_t value) { return static_cast<float>(value) * 0.1f / 10.0f; }

float BattleFormula::SkillBonus(int32_t petLevel, uint16_t value) {
  // The integer division drops the last digit of value, so 19 counts the same as 10.
  return static_cast<float>(petLevel) * 0.01010101f * static_cast<float>(value / 10) * 0.1f;
}
