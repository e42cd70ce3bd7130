// A bar with a value 0..1 that the pointer can drag; its foreground widget shows the filled part.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

// The foreground is a child widget found by path (a path, not a pointer, so clones stay right);
// its width follows the value times the full width the foreground had when the slider woke.
// Template keys: "value", "interactive", "foreground" (path).
class Slider : public Component {
 public:
  ENGINE_COMPONENT(Slider)

  float Value() const { return value_; }
  // Sets the value (clamped to 0..1) and calls the change listeners when it changed.
  void SetValue(float value);
  // Whether pointer drags change the value.
  bool Interactive() const { return interactive_; }
  void SetInteractive(bool on) { interactive_ = on; }
  // Path of the foreground widget below the slider's node ("" for none).
  const std::string& ForegroundPath() const { return foregroundPath_; }
  void SetForegroundPath(std::string path);

  // Sets the value from a world point over the slider's collider (the input step calls it).
  void DragTo(Vec2 worldPoint);

  // Called with the new value after it changed.
  Event<float> onChange;

  void Awake() override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  void UpdateForeground();

  float value_ = 1;
  bool interactive_ = false;
  std::string foregroundPath_;
  float fullWidth_ = -1;
};

}  // namespace engine
