// The hero's saved core: levels, character, reputation, experience, bought levels, worn items and taken pets.
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct PlayerAbility {
  uint16_t Lv = 1;
  uint16_t Job = 1;
  uint16_t QuestLv = 1;
  uint8_t CharacterID = 1;
  uint32_t Reputation = 0;
  uint16_t Tired = 0;
  uint32_t LvExp = 0;
  uint32_t JobExp = 0;
  uint32_t QuestExp = 0;
  uint16_t DmgLevel = 1;
  uint16_t CriLevel = 1;
  uint16_t SpeedLevel = 1;
  // Item uids of the worn stacks; 0 means none.
  uint64_t Equip_Hand = 0;
  uint64_t Equip_Head = 0;
  uint64_t Equip_Acce2 = 0;
  // Npc ids of the pets taken along; 0 means none.
  uint16_t TakePet1 = 0;
  uint16_t TakePet2 = 0;
  uint16_t TakePet3 = 0;

  ENGINE_RECORD(Lv, Job, QuestLv, CharacterID, Reputation, Tired, LvExp, JobExp, QuestExp, DmgLevel, CriLevel,
                SpeedLevel, Equip_Hand, Equip_Head, Equip_Acce2, TakePet1, TakePet2, TakePet3)
};
