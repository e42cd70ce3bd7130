// The registry of handlers that templates bind to button events by "Class.Method".
#pragma once

#include <functional>
#include <string>

namespace engine {

class Node;

// A game class registers its bound methods once, before its templates load, e.g.
//   UiHandlers::Register("UI_Common.ConfirmWindowYes", [](Node*) { UI_Common::Inst->ConfirmWindowYes(); });
// A handler receives the sender node (the button's node), whose name it may parse.
class UiHandlers {
 public:
  using Handler = std::function<void(Node* sender)>;

  // Registers or replaces the handler of a "Class.Method" name.
  static void Register(const std::string& name, Handler handler);
  static void Unregister(const std::string& name);
  // Whether a handler of this name is registered.
  static bool Has(const std::string& name);
  // Runs the handler of this name with the sender; false (logged) when none is registered.
  static bool Invoke(const std::string& name, Node* sender);
  // Forgets every handler (tests).
  static void Clear();
};

}  // namespace engine
