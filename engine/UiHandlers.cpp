// The binding registry: class tables of bound methods found from the sender upward, and free handlers by name.
#include "engine/UiHandlers.h"

#include <map>

#include "engine/Log.h"

namespace engine {
namespace {

struct ClassTable {
  UiHandlers::Finder finder = nullptr;
  std::map<std::string, UiHandlers::Method, std::less<>> methods;
};

std::map<std::string, UiHandlers::Handler, std::less<>>& FreeHandlers() {
  static std::map<std::string, UiHandlers::Handler, std::less<>> handlers;
  return handlers;
}

std::map<std::string, ClassTable, std::less<>>& Classes() {
  static std::map<std::string, ClassTable, std::less<>> classes;
  return classes;
}

// The class table and the method of a "Type.Method" name, or nulls.
std::pair<const ClassTable*, const UiHandlers::Method*> Lookup(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {nullptr, nullptr};
  auto type = Classes().find(name.substr(0, dot));
  if (type == Classes().end()) return {nullptr, nullptr};
  auto method = type->second.methods.find(name.substr(dot + 1));
  return {&type->second, method == type->second.methods.end() ? nullptr : &method->second};
}

// The nearest node at or above from that carries a component of the table's class, with that component.
Component* Target(const ClassTable& table, const Node* from) {
  for (const Node* node = from; node != nullptr; node = node->Parent()) {
    if (Component* target = table.finder(*node)) return target;
  }
  return nullptr;
}

std::string TypeOf(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

}  // namespace

void UiHandlers::RegisterTable(const std::string& type, Finder finder, std::vector<std::pair<std::string, Method>> table) {
  ClassTable& entry = Classes()[type];
  entry.finder = finder;
  entry.methods.clear();
  for (auto& [method, run] : table) entry.methods[method] = std::move(run);
}

void UiHandlers::Register(const std::string& name, Handler handler) { FreeHandlers()[name] = std::move(handler); }

void UiHandlers::Unregister(const std::string& name) {
  if (auto it = FreeHandlers().find(name); it != FreeHandlers().end()) FreeHandlers().erase(it);
}

bool UiHandlers::Has(std::string_view name) {
  return Lookup(name).second != nullptr || FreeHandlers().find(name) != FreeHandlers().end();
}

std::string UiHandlers::Check(std::string_view name, const Node& button) {
  auto [table, method] = Lookup(name);
  if (method != nullptr) {
    if (Target(*table, &button) != nullptr) return "";
    return "no " + TypeOf(name) + " at or above the button for \"" + std::string(name) + "\"";
  }
  if (FreeHandlers().find(name) != FreeHandlers().end()) return "";
  return "unknown handler \"" + std::string(name) + "\"";
}

bool UiHandlers::Invoke(const std::string& name, Node* sender) {
  auto [table, method] = Lookup(name);
  if (method != nullptr) {
    Component* target = Target(*table, sender);
    if (target == nullptr) {
      Log::Error("No " + TypeOf(name) + " at or above the sender of " + name);
      return false;
    }
    // A copy: the method may register its class again while it runs.
    Method run = *method;
    run(*target, sender);
    return true;
  }
  auto it = FreeHandlers().find(name);
  if (it == FreeHandlers().end() || !it->second) {
    Log::Error("No UI handler registered for " + name);
    return false;
  }
  // A copy: the handler may re-register itself while it runs.
  Handler handler = it->second;
  handler(sender);
  return true;
}

void UiHandlers::Clear() { FreeHandlers().clear(); }

}  // namespace engine
