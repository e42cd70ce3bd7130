// The filling experience bar: steps of a tenth of the level every 0.05 s, level-ups restarting the bar.
#include "presentation/RunSlider.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/DataTableManager.h"
#include "engine/Label.h"
#include "engine/Slider.h"
#include "engine/Templates.h"
#include "engine/Time.h"

namespace {

// Animates experience gain as timed steps. Play sets the starting level and the gain, then Update
// moves one DRate per step from GetExp to CurExp until GetExp falls below 0. Both take the level's
// need from ReadLevel, and a level it cannot read ends the run in StopFull.
int32_t Step(int64_t missing) { return static_cast<int32_t>(std::clamp<int64_t>(missing / 10, 1, INT32_MAX)); }

}  // namespace

void RunSlider::Awake() {
  _slide = GetComponent<engine::Slider>();
  _label = GetNode()->GetComponentInChildren<engine::Label>();
}

bool RunSlider::ReadLevel(uint16_t lv) {
  const LevelData* row = DataTableManager::GetLvData(kLevelGroup, lv);
  // Refusing a need of 0 keeps the division by NextExp in Update defined.
  if (row == nullptr || row->NextExp == 0) return false;
  NextExp = row->NextExp;
  return true;
}

void RunSlider::Play(uint16_t flv, int32_t curExp, int32_t getExp) {
  SetEnabled(true);
  Timer = 0.0f;
  FakeLv = flv;
  CurExp = curExp;
  GetExp = getExp;
  if (!ReadLevel(FakeLv)) {
    StopFull();
    return;
  }
  DRate = Step(int64_t{NextExp} - CurExp);
  IsRuning = true;
}

void RunSlider::Update() {
  if (!IsRuning) return;
  Timer += engine::Time::DeltaTime();
  if (Timer < kStepSeconds) return;
  // A frame makes at most one step and carries the rest over: 0.07 s leaves 0.02 s.
  Timer -= kStepSeconds;
  // The sums are made in 64 bits and limited, so neither counter can wrap around.
  CurExp = static_cast<int32_t>(std::min<int64_t>(int64_t{CurExp} + DRate, INT32_MAX));
  GetExp = static_cast<int32_t>(std::max<int64_t>(int64_t{GetExp} - DRate, INT32_MIN));
  if (_slide != nullptr) _slide->SetValue((1.0f / static_cast<float>(NextExp)) * static_cast<float>(CurExp));
  if (int64_t{CurExp} >= NextExp) {
    // The bar stops full at the last level of the table rather than dividing by a level that is not there.
    if (!ReadLevel(static_cast<uint16_t>(FakeLv + 1))) {
      StopFull();
      return;
    }
    CurExp = 0;
    ++FakeLv;
    // A new level needing 250 gives steps of 25, ten to fill the bar.
    DRate = Step(NextExp);
  }
  if (_label != nullptr) _label->SetText("Lv." + std::to_string(FakeLv));
  if (GetExp < 0) IsRuning = false;
}

void RunSlider::StopFull() {
  if (_slide != nullptr) _slide->SetValue(1.0f);
  if (_label != nullptr) _label->SetText("Lv." + std::to_string(FakeLv));
  IsRuning = false;
}

void RunSlider::Register() { engine::Templates::RegisterComponent<RunSlider>("RunSlider"); }
