// The counting label: one step every 0.2 s of frame time until the end value shows.
#include "presentation/LabelCounter.h"

#include <string>

#include "engine/Label.h"
#include "engine/Templates.h"
#include "engine/Time.h"

void LabelCounter::Awake() {
  label = GetComponent<engine::Label>();
  SetEnabled(false);
}

void LabelCounter::Play(int32_t from, int32_t to) {
  From = from;
  To = to;
  c = from < to ? 1 : -1;
  Timer = 0.0f;
  // Counting from a value to itself would never meet the end: it is shown and the counter is done.
  if (from == to) {
    Show();
    Stop();
    return;
  }
  IsPlaying = true;
  SetEnabled(true);
}

void LabelCounter::Update() {
  if (!IsPlaying) return;
  Timer += engine::Time::DeltaTime();
  if (Timer < kStepSeconds) return;
  Timer -= kStepSeconds;
  From += c;
  Show();
  if (From == To) Stop();
}

void LabelCounter::Show() const {
  if (label != nullptr) label->SetText(std::to_string(From));
}

void LabelCounter::Stop() {
  IsPlaying = false;
  SetEnabled(false);
}

void LabelCounter::Register() { engine::Templates::RegisterComponent<LabelCounter>("LabelCounter"); }
