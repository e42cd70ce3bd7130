// A label that runs up to a value in about ten quick steps.
#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Label;
}

// Sits on the node of its label; it is disabled once it has shown its end value.
class RunLabel : public engine::Component {
 public:
  ENGINE_COMPONENT(RunLabel)
  // The seconds between two steps.
  static constexpr float kStepSeconds = 0.05f;

  engine::Label* _label = nullptr;
  int32_t From = 0;
  int32_t To = 0;
  // The step: a tenth of the distance, at least 1.
  int32_t DRate = 1;
  bool IsRunning = false;
  float Timer = 0.0f;

  // Finds the label.
  void Awake() override;
  // Runs from f up to t; a t at or below f shows t at the first step.
  void Play(int32_t f, int32_t t);
  void Update() override;

  // Makes the class known to templates.
  static void Register();
};
