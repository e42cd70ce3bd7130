// An experience bar that fills up quickly over one or more levels of the hero's level curve.
#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Label;
class Slider;
}

// Sits on the node of its slider, with its level label on the node or below it. Levels come from group 1 of the
// level table; past the last level of the table the bar stops full.
class RunSlider : public engine::Component {
 public:
  ENGINE_COMPONENT(RunSlider)
  // The seconds between two steps.
  static constexpr float kStepSeconds = 0.05f;
  // The level-table group of the hero's levels.
  static constexpr uint8_t kLevelGroup = 1;

  engine::Slider* _slide = nullptr;
  engine::Label* _label = nullptr;
  bool IsRuning = false;
  float Timer = 0.0f;
  // Experience of the level shown.
  uint32_t NextExp = 0;
  // Experience shown, and experience still to add.
  int32_t CurExp = 0;
  int32_t GetExp = 0;
  // The level shown.
  uint16_t FakeLv = 0;
  // The step: a tenth of what the level still lacks, at least 1.
  int32_t DRate = 1;

  // Finds the slider and the label.
  void Awake() override;
  // Fills the bar from curExp at level flv by getExp more experience.
  void Play(uint16_t flv, int32_t curExp, int32_t getExp);
  void Update() override;

  // Makes the class known to templates.
  static void Register();

 private:
  // Reads NextExp of a level; false (NextExp kept) when the table has no such level or it needs no experience.
  bool ReadLevel(uint16_t lv);
  void StopFull();
};
