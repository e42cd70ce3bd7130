// A label that counts one by one, every 0.2 s, from a start value to an end value.
#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Label;
}

// Sits on the node of its label and stays disabled (no per-frame work) while it is not counting.
class LabelCounter : public engine::Component {
 public:
  ENGINE_COMPONENT(LabelCounter)
  // The seconds between two counts.
  static constexpr float kStepSeconds = 0.2f;

  engine::Label* label = nullptr;
  int32_t From = 0;
  int32_t To = 0;
  // +1 or -1.
  int32_t c = 1;
  bool IsPlaying = false;
  float Timer = 0.0f;

  // Finds the label and switches the counter off until it plays.
  void Awake() override;
  // Counts from from to to; equal values show the value and stop at once.
  void Play(int32_t from, int32_t to);
  void Update() override;

  // Makes the class known to templates.
  static void Register();

 private:
  void Show() const;
  void Stop();
};
