// A bag stack at run time: stats, names, quality grade and stacking.
#include "forge/ItemUnit.h"

#include <algorithm>
#include <array>

#include "core/ColorStr.h"
#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"

namespace {

// Derives what a stack shows and does from its saved record and its table row: free units, names,
// merging, the wear check and the stats. No derived value is stored, so a change to the record
// counts from the next call. The stack's stat getters and the row-only Parse functions all end in
// ComputeStat; only the getters apply CharacterFactor, which, like the wear check, reads the hero
// from GameMain.
constexpr uint8_t kWeapon = 1;
constexpr uint8_t kHeadgear = 2;
constexpr uint8_t kAccessory = 3;
// Enhance weight of a weapon's damage by item level 1 to 4.
constexpr std::array<float, 4> kWeaponEnhanceWeight = {0.1f, 0.15f, 0.2f, 0.3f};
constexpr float kGearEnhanceWeight = 0.2f;
// The items that the character-5 effect strengthens, and by how much.
constexpr uint16_t kCharacterWeapon = 4001;
constexpr uint16_t kCharacterGear = 4725;

bool IsGear(uint8_t kind) { return kind == kHeadgear || kind == kAccessory; }

}  // namespace

ItemUnit::ItemUnit(const ItemAbility& iab) : Ability(iab) {}

const ItemData& ItemUnit::IData() const { return DataTableManager::GetItemData(Ability.ID); }

// Reservations can exceed the stored units, since SetAmount leaves them alone: 2 stored and 3
// reserved give 0, where a bare subtraction would wrap to 65535.
uint16_t ItemUnit::Amount() const {
  return Ability.Amount > TakeTemporary ? static_cast<uint16_t>(Ability.Amount - TakeTemporary) : 0;
}

std::string ItemUnit::Name() const { return EnhanceStr() + IData().GetName(); }

std::string ItemUnit::NameNoPP() const { return IData().GetName(); }

std::string ItemUnit::Discript() const { return DataTableManager::GetTableString(IData().Descripts); }

// Room is judged by this stack's stored units, so reserved ones still take up space. The amount in
// compare is not looked at and may exceed the room.
bool ItemUnit::CombineAble(const ItemUnit& compare) const {
  return compare.Ability.ID == Ability.ID && Ability.Amount < IData().StackAmount;
}

// With a stack size of 99 and 95 stored, adding 10 fills the stack to 99 and returns 6, while
// adding 4 returns 0. The caller must place the returned units, as no stack holds them.
uint16_t ItemUnit::Combine(uint16_t value) {
  int32_t limit = IData().StackAmount;
  int32_t stored = Ability.Amount;
  if (limit - stored < value) {
    Ability.Amount = static_cast<uint16_t>(limit);
    return static_cast<uint16_t>(std::min<int32_t>(value + stored - limit, UINT16_MAX));
  }
  Ability.Amount = static_cast<uint16_t>(stored + value);
  return 0;
}

std::string ItemUnit::EnhanceStr() const {
  if (Ability.EnhanceValue == 0) return "";
  return "+" + std::to_string(Ability.EnhanceValue) + " ";
}

bool ItemUnit::CheckEquipable() const {
  const ItemData& row = IData();
  if (row.Kind != kWeapon && !IsGear(row.Kind)) return false;
  // Without GameMain the hero counts as level 0, so only gear with a level condition of 0 passes.
  uint16_t heroLevel = GameMain::Inst != nullptr ? GameMain::Inst->playerUnit.Lv() : 0;
  return heroLevel >= row.LvCondition;
}

// The weapon's factor raises damage only; the gear's raises all three stats, damage by 999 and the
// others by 700.
int32_t ItemUnit::CharacterFactor(Stat stat) const {
  if (GameMain::Inst == nullptr || !GameMain::Inst->playerUnit.chEff[4]) return 1;
  uint8_t kind = IData().Kind;
  if (kind == kWeapon) return stat == Stat::Dmg && Ability.ID == kCharacterWeapon ? 300 : 1;
  if (IsGear(kind) && Ability.ID == kCharacterGear) return stat == Stat::Dmg ? 999 : 700;
  return 1;
}

uint16_t ItemUnit::ComputeStat(Stat stat, const ItemData& row, uint16_t bonusRate, uint8_t enhance,
                               int32_t characterFactor) {
  uint16_t base = stat == Stat::Dmg ? row.Dmg : stat == Stat::Spd ? row.Spd : row.Cri;
  float weight = 0.0f;
  if (row.Kind == kWeapon) {
    // A weapon's speed and critical values take only the quality roll. Item levels outside 1 to 4 have
    // no weight of their own and use the nearest one.
    if (stat == Stat::Dmg) weight = kWeaponEnhanceWeight[std::clamp<int>(row.Lv, 1, 4) - 1];
  } else if (IsGear(row.Kind)) {
    weight = kGearEnhanceWeight;
  } else {
    // Other kinds return the row's value as it stands, whatever the roll, enhance level or factor.
    return base;
  }
  // A roll of 1000 means 1.0. A level 3 weapon with damage 100, roll 1200 and enhance 5 gets 1.2 x
  // 100 = 120, times 5 x 0.2 + 1 = 2, so about 240. Its speed has weight 0 and takes only the 1.2.
  float q = static_cast<float>(bonusRate) / 1000.0f;
  float t = q * static_cast<float>(characterFactor * static_cast<int32_t>(base));
  float m = static_cast<float>(enhance) * weight + 1.0f;
  // Only the low 16 bits of the integer survive, so stats above 65535 wrap.
  return static_cast<uint16_t>(CommonFunction::FloatToInt64(t * m));
}

uint16_t ItemUnit::GetWeaponsDmg() const {
  return ComputeStat(Stat::Dmg, IData(), Ability.BonusRate, Ability.EnhanceValue, CharacterFactor(Stat::Dmg));
}

uint16_t ItemUnit::GetWeaponsSpd() const {
  return ComputeStat(Stat::Spd, IData(), Ability.BonusRate, Ability.EnhanceValue, CharacterFactor(Stat::Spd));
}

uint16_t ItemUnit::GetWeaponsCri() const {
  return ComputeStat(Stat::Cri, IData(), Ability.BonusRate, Ability.EnhanceValue, CharacterFactor(Stat::Cri));
}

uint16_t ItemUnit::ParseWeaponsDmg(const ItemData& idata, uint16_t bounsRate, uint8_t eValue) {
  return ComputeStat(Stat::Dmg, idata, bounsRate, eValue, 1);
}

uint16_t ItemUnit::ParseWeaponsCri(const ItemData& idata, uint16_t bounsRate, uint8_t eValue) {
  return ComputeStat(Stat::Cri, idata, bounsRate, eValue, 1);
}

uint16_t ItemUnit::ParseWeaponsSpd(const ItemData& idata, uint16_t bounsRate, uint8_t eValue) {
  return ComputeStat(Stat::Spd, idata, bounsRate, eValue, 1);
}

std::string ItemUnit::LevelColor(uint8_t lv) {
  switch (lv) {
    case 1: return ColorStr::ITEM_LV1;
    case 2: return ColorStr::ITEM_LV2;
    case 3: return ColorStr::ITEM_LV3;
    case 4: return ColorStr::ITEM_LV4;
    default: return "";
  }
}

// Thresholds fall from high to low, so the first match is the grade: 1495 is SSS, 1494 is SS, and
// 1000 lies in C, which spans 800 to 1199.
std::string ItemUnit::ComputeQuality(uint16_t bonusRate) {
  if (bonusRate >= 1495) return "SSS";
  if (bonusRate >= 1450) return "SS";
  if (bonusRate >= 1400) return "S";
  if (bonusRate >= 1300) return "A";
  if (bonusRate >= 1200) return "B";
  if (bonusRate >= 800) return "C";
  if (bonusRate >= 700) return "D";
  return "E";
}
