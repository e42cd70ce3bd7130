// The demo screen shown until the game's own screens exist: every widget, wired to a little behaviour.
#pragma once

#include "engine/Component.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

// Sits on the root of the "UIPrefab/Demo" template. Its button counts clicks, its slider sets the
// sound volume, its input greets the typed name, and its badge pulses with a scale tween.
class DemoScreen : public engine::Component {
 public:
  ENGINE_COMPONENT(DemoScreen)

  static constexpr const char* kTemplate = "UIPrefab/Demo";

  // Creates the UI root under the scene root and loads the demo template into it; its node or nullptr.
  static engine::Node* Show(engine::Node& sceneRoot);
  // The demo on screen, or nullptr.
  static DemoScreen* Inst;

  // The button handler: counts the click and plays the click sound.
  void OnClick(engine::Node* sender);

  void Awake() override;
  void OnDestroy() override;

 private:
  // Makes the component type and the button handlers known to templates (before loading Demo).
  static void Register();
  void SetLabel(const char* path, const std::string& text);

  int clicks_ = 0;
};
