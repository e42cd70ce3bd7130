// Buttons: click, press and release to callbacks and to bound handlers.
#include "engine/Button.h"

#include "engine/FieldReader.h"
#include "engine/UiHandlers.h"

namespace engine {
namespace {
// The bindings are copied before the first call (Invoke copies its callbacks likewise): a callback may free the
// button or change its bindings, and the rest of the click still goes out as it was when it began.
void Send(const Event<Node*>& event, const std::vector<std::string>& bindings, Node* sender) {
  const std::vector<std::string> names = bindings;
  event.Invoke(sender);
  for (const auto& name : names) UiHandlers::Invoke(name, sender);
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
