// A bag stack at run time: its saved record, the units an open screen has reserved, and its derived stats.
#pragma once

#include <cstdint>
#include <string>

#include "core/ItemData.h"
#include "forge/ItemAbility.h"

class ItemUnit {
 public:
  // The saved record of the stack; the save writes it back as it stands.
  ItemAbility Ability;
  // Units reserved by an open screen (forge slots, sell list); never saved.
  uint16_t TakeTemporary = 0;

  // Wraps a stack's record with nothing reserved.
  explicit ItemUnit(const ItemAbility& iab);

  uint16_t ID() const { return Ability.ID; }
  uint64_t Uid() const { return Ability.Uid; }
  // The item's table row, looked up on every call (a default row for an id missing from the table).
  const ItemData& IData() const;
  // Free units: stored units minus reserved ones, never below 0.
  uint16_t Amount() const;
  // Sets the stored units (reservations stay).
  void SetAmount(uint16_t value) { Ability.Amount = value; }
  uint8_t Page() const { return IData().Page; }
  uint8_t Kind() const { return IData().Kind; }
  uint8_t WeaponType() const { return IData().WeaponType; }
  // The sell price of one unit.
  uint32_t SinglePrice() const { return IData().Price; }
  // The enhance prefix followed by the coloured name.
  std::string Name() const;
  // The coloured name without the enhance prefix.
  std::string NameNoPP() const;
  // The description's text.
  std::string Discript() const;
  const std::string& Art() const { return IData().Art2D; }
  uint8_t Holes() const { return IData().Holes; }
  uint16_t MaxDur() const { return IData().Dur; }
  uint16_t Dmg() const { return GetWeaponsDmg(); }
  uint16_t Spd() const { return GetWeaponsSpd(); }
  // The row's hit value, unchanged by quality or enhance level.
  uint16_t Hit() const { return IData().Hit; }
  uint16_t Cri() const { return GetWeaponsCri(); }
  uint8_t EnhanceValue() const { return Ability.EnhanceValue; }
  bool Isequiped() const { return Ability.IsEquiped; }
  void SetIsequiped(bool value) { Ability.IsEquiped = value; }
  bool IsLocked() const { return Ability.IsLocked; }
  void SetIsLocked(bool value) { Ability.IsLocked = value; }

  // Whether compare is the same item and this stack's stored units are below the stack size.
  bool CombineAble(const ItemUnit& compare) const;
  // Adds units up to the stack size and returns the units that did not fit.
  uint16_t Combine(uint16_t value);
  // "" at +0, else "+", the level and one blank.
  std::string EnhanceStr() const;
  // Whether the stack is gear (kinds 1 to 3) the hero is high enough to wear.
  bool CheckEquipable() const;

  // The stack's damage, speed and critical values with quality, enhance level and the character-5 factor.
  uint16_t GetWeaponsDmg() const;
  uint16_t GetWeaponsSpd() const;
  uint16_t GetWeaponsCri() const;

  // The same stats for a table row with a given quality roll and enhance level, without the character factor.
  static uint16_t ParseWeaponsDmg(const ItemData& idata, uint16_t bounsRate, uint8_t eValue);
  static uint16_t ParseWeaponsCri(const ItemData& idata, uint16_t bounsRate, uint8_t eValue);
  static uint16_t ParseWeaponsSpd(const ItemData& idata, uint16_t bounsRate, uint8_t eValue);

  // The colour code of an item level 1 to 4; "" for any other level.
  static std::string LevelColor(uint8_t lv);
  // The quality grade letter of a roll, "SSS" down to "E".
  static std::string ComputeQuality(uint16_t bonusRate);

 private:
  enum class Stat { Dmg, Spd, Cri };
  // The stat formula for one row; characterFactor is c, the character-5 multiplier (1 without it).
  static uint16_t ComputeStat(Stat stat, const ItemData& row, uint16_t bonusRate, uint8_t enhance,
                              int32_t characterFactor);
  // The character-5 multiplier of this stack for a stat (1 when it does not apply).
  int32_t CharacterFactor(Stat stat) const;
};
