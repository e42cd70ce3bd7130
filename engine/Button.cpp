// Buttons: click, press and release to callbacks and to bound handlers.
#include "engine/Button.h"

#include "engine/FieldReader.h"
#include "engine/UiHandlers.h"

namespace engine {
namespace {
void Send(const Event<Node*>& event, const std::vector<std::string>& bindings, Node* sender) {
  event.Invoke(sender);
  // A copy: a handler may change the button's bindings while they run.
  auto names = bindings;
  for (auto& name : names) UiHandlers::Invoke(name, sender);
}
}  // namespace

void Button::Click() { Send(onClick, clickBindings, GetNode()); }

void Button::Press() { Send(onPress, pressBindings, GetNode()); }

void Button::Release() { Send(onRelease, releaseBindings, GetNode()); }

void Button::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("isEnabled", isEnabled_);
  r.Read("onClick", clickBindings);
  r.Read("onPress", pressBindings);
  r.Read("onRelease", releaseBindings);
}

}  // namespace engine
