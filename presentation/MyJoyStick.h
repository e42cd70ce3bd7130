// A touch joystick: a base placed where the finger lands and a knob that follows it, reporting direction and strength.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Vector.h"

// The base is the child "Back" and the knob its child "Back/Button"; both show only while a finger holds the
// stick. The engine follows one finger, the primary pointer, so FingerID is always 0. Template keys:
// "MaxDistance" (world units), "BaseFollow".
class MyJoyStick : public engine::Component {
 public:
  ENGINE_COMPONENT(MyJoyStick)
  // Receives the unit vector from the finger to the base (x, y) and how far the knob is out, at most MaxDistance.
  using DelMovement = std::function<void(float x, float y, float length)>;
  // Called when the finger lets go.
  using DelRelease = std::function<void()>;
  // A knob nearer the base than this reports no movement.
  static constexpr float kDeadZone = 0.05f;
  // The share of the way to the finger that the base follows per second of frame time.
  static constexpr float kFollowRate = 3.0f;

  float MaxDistance = 0.2f;
  bool BaseFollow = true;
  engine::Node* _button = nullptr;
  engine::Node* _back = nullptr;
  bool IsPressed = false;
  int FingerID = 0;
  // The base's position, the finger's position and the direction from the finger to the base.
  engine::Vec3 FirstPos{};
  engine::Vec3 LastPos{};
  engine::Vec3 Dir{};
  DelMovement onMovement;
  DelRelease onRelease;

  // Finds the knob and the base and sets callbacks that only log that nothing was assigned.
  void Awake() override;
  // Presses, releases and drives the stick from this frame's input.
  void Update() override;
  // Drives the stick from the pointer position.
  void OnMouse();
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

  // Makes the class known to templates.
  static void Register();

 private:
  void Press();
  void Release();
  // Moves the knob (and, far out, the base) toward a screen point and reports the movement.
  void Drive(engine::Vec2 screen);
};
