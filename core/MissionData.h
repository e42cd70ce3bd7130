// One quest or tutorial event: a row of the mission table.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

// Holds one table row as plain values, with every field zero or false until it is filled, and
// gives its id as the table key.
struct MissionData {
  static constexpr const char* kTypeName = "MissionData";

  uint16_t ID = 0;
  uint8_t Condition = 0;
  uint32_t ConParmA = 0;
  uint32_t ConParmB = 0;
  uint8_t Kind = 0;
  uint16_t Dialog1 = 0;
  uint16_t Dialog2 = 0;
  uint16_t Dialog3 = 0;
  // The three target slots share one shape: a 16-bit define, a 16-bit p1 and a 32-bit p2, so a
  // value such as 70000 fits only in p2.
  uint16_t TargetDefine1 = 0;
  uint16_t TargetDefine1_p1 = 0;
  uint32_t TargetDefine1_p2 = 0;
  uint16_t TargetDefine2 = 0;
  uint16_t TargetDefine2_p1 = 0;
  uint32_t TargetDefine2_p2 = 0;
  uint16_t TargetDefine3 = 0;
  uint16_t TargetDefine3_p1 = 0;
  uint32_t TargetDefine3_p2 = 0;
  uint16_t Title = 0;
  uint16_t Content = 0;
  uint16_t Hint = 0;
  uint32_t GetExp = 0;
  uint32_t GetMoney = 0;
  uint16_t GetReputation = 0;
  uint16_t Reward1 = 0;
  uint16_t Amount1 = 0;
  uint16_t Reward2 = 0;
  uint16_t Amount2 = 0;
  bool HideReward = false;
  bool ImpotMission = false;
  uint16_t CDTimes = 0;
  uint8_t MProcess = 0;
  uint32_t MProcessParm = 0;

  // Names every field once, in declaration order; a field added above but left out here would stay
  // unknown to the record.
  ENGINE_RECORD(ID, Condition, ConParmA, ConParmB, Kind, Dialog1, Dialog2, Dialog3, TargetDefine1, TargetDefine1_p1,
                TargetDefine1_p2, TargetDefine2, TargetDefine2_p1, TargetDefine2_p2, TargetDefine3, TargetDefine3_p1,
                TargetDefine3_p2, Title, Content, Hint, GetExp, GetMoney, GetReputation, Reward1, Amount1, Reward2,
                Amount2, HideReward, ImpotMission, CDTimes, MProcess, MProcessParm)

  // The table key: the row's id.
  uint32_t GetDictionaryKey() const { return ID; }
};
