// The hero at run time: the saved core, the active buff factors, the character flags and every derived number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/EffectData.h"
#include "core/ForgingData.h"
#include "core/NpcData.h"
#include "core/PlayerAbility.h"

class PlayerUnit {
 public:
  static constexpr uint16_t MaxQuestLv = 99;
  // The job level never reads above this, whatever the save holds.
  static constexpr uint16_t kJobCap = 140;

  // Wraps the saved core held by the save; every change goes straight into it.
  explicit PlayerUnit(PlayerAbility& ability);

  // The saved core.
  PlayerAbility& Ability() const { return *ability_; }

  // Buff factors, 1 when built; set and reset by effects.
  float Buff_Atk = 1.0f;
  float Buff_Spd = 1.0f;
  float Buff_Cri = 1.0f;
  float Buff_Summon = 1.0f;
  float Buff_ClkMoney = 1.0f;
  float Buff_Drop = 1.0f;
  // While set, the attack interval is a fixed 0.05 s.
  bool Buff_OverSpeed = false;
  // While set, every hero attack hits all monsters.
  bool Buff_AttackAll = false;
  // Entry i is set when character i + 1 is in use.
  std::array<bool, 7> chEff{};

  uint16_t Lv() const { return ability_->Lv; }
  uint16_t QuestLv() const { return ability_->QuestLv; }
  uint32_t Reputation() const { return ability_->Reputation; }
  uint32_t JobExp() const { return ability_->JobExp; }
  uint32_t QuestExp() const { return ability_->QuestExp; }
  uint16_t DmgLevel() const { return ability_->DmgLevel; }
  uint16_t CriLevel() const { return ability_->CriLevel; }
  uint16_t SpeedLevel() const { return ability_->SpeedLevel; }
  uint8_t CharacterID() const { return ability_->CharacterID; }
  uint64_t Equip_Hand() const { return ability_->Equip_Hand; }
  uint64_t Equip_Head() const { return ability_->Equip_Head; }
  uint64_t Equip_Acce2() const { return ability_->Equip_Acce2; }
  // The saved job level, never more than 140.
  uint16_t Job() const;

  // Experience from the current job level to the next; the largest value when the level table lacks the row.
  uint32_t NextJobExp() const;
  // Experience from the current quest level to the next; the largest value when the level table lacks the row.
  uint32_t NextQuestExp() const;
  // Adds forging experience, raising the job level while it reaches the next step and the cap allows;
  // returns the number of levels gained (the forge counts them into its level-up animation).
  int ComputerJob(uint32_t exp);
  // Adds quest experience, raising the quest level up to 99.
  void ComputerQuestLv(uint32_t exp);
  // Adds to the reputation; a loss larger than what is held leaves 0, a gain stops at the largest value.
  void AddReputation(int32_t value);

  // The reborn factor (r x 0.1 + 1) x ((r div 10) x 0.3 + 1).
  static float GetRebornsRate(int32_t r);
  // The hero's base attack.
  int64_t GetAttack() const;
  // The hero's base speed.
  int32_t GetSpeed() const;
  // The critical chance in percent; no upper bound.
  int32_t GetCri() const;
  // The sums of the worn stacks' damage, speed and critical values, kept to 16 bits.
  uint16_t GetEquipsAtk() const;
  uint16_t GetEquipsSpd() const;
  uint16_t GetEquipsCri() const;
  // The damage of one hero hit before monster factors, at least 1.
  int64_t GetTotalyDmg() const;
  // Seconds between automatic hero attacks, at least 0.2 (0.05 under the over-speed buff).
  float GetAttackTimeDelay() const;
  // Money per hero hit.
  int64_t GetClickMoney() const;

  // The success chance of a recipe in percent.
  float PairSuccedRate(const ForgingData& fData) const;
  // Whether the job level, reputation and money meet the recipe now.
  bool PairRequirementChecking(const ForgingData& fData) const;
  // The coloured requirement lines shown with a recipe.
  std::string PairRequirementString(const ForgingData& fData) const;

  // Wears a bag stack in the slot of its kind; a uid not in the bag is logged and changes nothing.
  void SetEquip(uint64_t ItemUid);
  // Empties the slot of kind part (1 weapon, 2 headgear, 3 accessory) and clears that stack's worn flag.
  void SetUnEquip(uint8_t part);
  // Puts the pet into the take-along slot of its table position (1 to 3).
  void TakePet(const NpcData& nData);
  // Empties the take-along slot of the pet's table position.
  void UnTakePet(const NpcData& nData);
  // The npc id in take-along slot 1, 2 or 3; 0 for any other part.
  uint16_t GetTakePet(uint8_t part) const;

  // Makes character chID (1 to 7) the one whose effect applies; any other id is logged and clears every flag.
  void SetChEffect(uint8_t chID);
  // The effect-table row that describes a character (a default row for an id outside 1 to 7).
  static const EffectData& GetCharacterEffecter(uint8_t chID);

  // The tower level needed for the next rebirth after r rebirths.
  static int32_t GetRebornLv(int32_t r);
  // The money needed for the next rebirth after r rebirths.
  static int64_t GetRebornCost(int32_t r);

 private:
  // The save's slot for an equipment part, or null for another part.
  uint64_t* EquipSlot(uint8_t part) const;
  // The saved take-along slot for a table position, or null for another position.
  uint16_t* PetSlot(uint8_t pos) const;
  // The stat of one worn stack (0 for an empty slot or a uid not in the bag).
  template <class Getter>
  uint16_t SumWorn(Getter getter) const;
  // The rebirth count of the save (0 without a save).
  static int32_t RebornTimes();

  PlayerAbility* ability_;
};
