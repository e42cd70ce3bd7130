// The handler registry for template bindings.
#include "engine/UiHandlers.h"

#include <map>

#include "engine/Log.h"

namespace engine {
namespace {
std::map<std::string, UiHandlers::Handler, std::less<>>& Map() {
  static std::map<std::string, UiHandlers::Handler, std::less<>> handlers;
  return handlers;
}
}  // namespace

void UiHandlers::Register(const std::string& name, Handler handler) { Map()[name] = std::move(handler); }

void UiHandlers::Unregister(const std::string& name) { Map().erase(name); }

bool UiHandlers::Has(const std::string& name) { return Map().count(name) != 0; }

bool UiHandlers::Invoke(const std::string& name, Node* sender) {
  auto it = Map().find(name);
  if (it == Map().end() || !it->second) {
    Log::Error("No UI handler registered for " + name);
    return false;
  }
  // A copy: the handler may re-register itself while it runs.
  Handler handler = it->second;
  handler(sender);
  return true;
}

void UiHandlers::Clear() { Map().clear(); }

}  // namespace engine
