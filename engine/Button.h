// A tappable widget: click carrying the sender node, press and release, and template bindings.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

// Needs a Collider on the same node to be hit. A click is a press and a release on the same
// button without the pointer starting a scroll drag in between.
// Template keys: "isEnabled", "onClick", "onPress", "onRelease" (a "Class.Method" name or a list of them).
class Button : public Component {
 public:
  ENGINE_COMPONENT(Button)

  // Whether the button reacts to the pointer (a disabled button still blocks what lies behind).
  bool IsEnabled() const { return isEnabled_; }
  void SetIsEnabled(bool on) { isEnabled_ = on; }

  // Called with the sender (this button's node) on a click, a press and a release.
  Event<Node*> onClick;
  Event<Node*> onPress;
  Event<Node*> onRelease;

  // Template bindings by handler name ("Class.Method"), run after the callbacks above.
  std::vector<std::string> clickBindings;
  std::vector<std::string> pressBindings;
  std::vector<std::string> releaseBindings;

  // Sends a click, press or release as the input step does (the test driver also uses it).
  void Click();
  void Press();
  void Release();

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  bool isEnabled_ = true;
};

}  // namespace engine
