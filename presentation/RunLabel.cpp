// The running label: a tenth of the distance every 0.05 s of frame time, ending on the exact value.
#include "presentation/RunLabel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Templates.h"
#include "engine/Time.h"

void RunLabel::Awake() { _label = GetComponent<engine::Label>(); }

void RunLabel::Play(int32_t f, int32_t t) {
  SetEnabled(true);
  Timer = 0.0f;
  From = f;
  To = t;
  // In 64 bits, so that the distance between far-apart values cannot overflow.
  DRate = static_cast<int32_t>(std::max<int64_t>((int64_t{t} - f) / 10, 1));
  IsRunning = true;
}

void RunLabel::Update() {
  if (!IsRunning) return;
  Timer += engine::Time::DeltaTime();
  if (Timer < kStepSeconds) return;
  Timer -= kStepSeconds;
  const int64_t next = int64_t{From} + DRate;
  if (next < To) {
    From = static_cast<int32_t>(next);
    if (_label != nullptr) _label->SetText(std::to_string(From));
    return;
  }
  From = To;
  if (_label != nullptr) _label->SetText(std::to_string(To));
  IsRunning = false;
  SetEnabled(false);
}

void RunLabel::Register() { engine::Templates::RegisterComponent<RunLabel>("RunLabel"); }
