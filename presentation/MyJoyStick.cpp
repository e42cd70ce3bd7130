// The touch joystick's press, release and drive steps.
#include "presentation/MyJoyStick.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/FieldReader.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/UiCamera.h"
#include "engine/UiEvents.h"

namespace {

// Shorter directions than this count as none.
constexpr float kNoDirection = 0.00001f;

}  // namespace

// Installs logging placeholders as callbacks, replacing whatever was set earlier, so an owner must
// assign its own after Awake has run.
void MyJoyStick::Awake() {
  _back = Find("Back");
  _button = Find("Back/Button");
  if (_back == nullptr || _button == nullptr) engine::Log::Error(GetNode()->Path() + ": joystick without Back/Button");
  onMovement = [](float, float, float) { engine::Log::Info("未指派 Movent Function"); };
  onRelease = [] { engine::Log::Info("未指派 Release Function"); };
}

// The order matters: a press drives the stick in the same frame, while a release clears IsPressed
// first, so no movement is reported after onRelease.
void MyJoyStick::Update() {
  if (_back == nullptr || _button == nullptr) return;
  if (engine::Input::GetMouseButtonDown(0) && !engine::UiEvents::IsPointerOverWidget()) Press();
  if (engine::Input::GetMouseButtonUp(0)) Release();
  if (IsPressed && engine::Input::TouchCount() > 0) Drive(engine::Input::MousePosition());
}

// Drives straight from the pointer, without asking for a press or a touch.
void MyJoyStick::OnMouse() {
  if (_back == nullptr || _button == nullptr) return;
  Drive(engine::Input::MousePosition());
}

// Only a finger presses the stick: a mouse click shows nothing.
void MyJoyStick::Press() {
  if (engine::Input::TouchCount() < 1) return;
  FingerID = 0;
  _back->SetActive(true);
  _button->SetActive(true);
  _back->SetWorldPosition(engine::UiCamera::ScreenToWorld(engine::Input::MousePosition()));
  FirstPos = _back->WorldPosition();
  IsPressed = true;
}

// Only a stick that was pressed lets go, so a release never reaches onRelease twice or without a press.
void MyJoyStick::Release() {
  if (!IsPressed) return;
  // Cleared before the callback, so onRelease already sees the stick as not pressed.
  IsPressed = false;
  _button->SetActive(false);
  _back->SetActive(false);
  _button->SetLocalPosition({});
  _back->SetWorldPosition({});
  if (onRelease) onRelease();
}

// Dir points from the finger back to the base, and onMovement receives it that way round. With the
// base at (0, 0) and the finger at (30, 40), len is 50 and Dir is (-0.6, -0.8); subtracting Dir *
// a puts the button under the finger, or at MaxDistance along that line if the finger is farther.
void MyJoyStick::Drive(engine::Vec2 screen) {
  const engine::Vec3 p = engine::UiCamera::ScreenToWorld(screen);
  LastPos = {p.x, p.y, FirstPos.z};
  FirstPos = _back->WorldPosition();
  Dir = FirstPos - LastPos;
  const float len = Dir.Length();
  Dir = len > kNoDirection ? Dir * (1.0f / len) : engine::Vec3{};
  const float a = std::min(len, MaxDistance);
  if (BaseFollow && len >= MaxDistance) {
    // Capped at 1 so that a long frame brings the base onto the finger and not past it.
    const float share = std::clamp(engine::Time::DeltaTime() * kFollowRate, 0.0f, 1.0f);
    _back->SetWorldPosition(FirstPos + (LastPos - FirstPos) * share);
  }
  // Set after the base has moved, since the button is its child and would be carried along.
  _button->SetWorldPosition(FirstPos - Dir * a);
  // Inside the dead zone the button still moves, but nothing is reported.
  if (a > kDeadZone && onMovement) onMovement(Dir.x, Dir.y, a);
}

void MyJoyStick::ReadFields(const nlohmann::json& fields, const std::string& where) {
  engine::Component::ReadFields(fields, where);
  engine::FieldReader reader(fields, where);
  reader.Read("MaxDistance", MaxDistance);
  reader.Read("BaseFollow", BaseFollow);
}

void MyJoyStick::Register() { engine::Templates::RegisterComponent<MyJoyStick>("MyJoyStick"); }
