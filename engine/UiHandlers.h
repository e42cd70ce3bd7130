// What a template's button bindings ("Type.Method") run: the bound methods of component classes, and free handlers.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Component;

// A binding "Type.Method" runs Method on the nearest component of class Type at or above the button that sends it,
// so every instance of a screen answers its own buttons. A class hands its table of bound methods over once, with
// its template type (Templates::RegisterComponent). A free handler (a name without a component class behind it, as
// tests and the demo use) is registered by its whole name. A handler receives the sender: the button's node.
class UiHandlers {
 public:
  using Handler = std::function<void(Node* sender)>;
  // A bound method: runs on the target component with the sender.
  using Method = std::function<void(Component& target, Node* sender)>;
  // Finds a node's component of the bound class, or null.
  using Finder = Component* (*)(const Node& node);

  // One entry of a class's table: a method name and what it runs, from a member function without arguments, one
  // that takes the sender, or any callable taking (T&) or (T&, Node* sender).
  template <class T>
  struct Bound {
    template <class F>
    Bound(const char* methodName, F f) : name(methodName), method(Wrap(std::move(f))) {}
    std::string name;
    Method method;

   private:
    template <class F>
    static Method Wrap(F f) {
      return [f = std::move(f)](Component& target, Node* sender) {
        T& t = static_cast<T&>(target);
        if constexpr (std::is_invocable_v<F, T&, Node*>) {
          std::invoke(f, t, sender);
        } else {
          std::invoke(f, t);
        }
      };
    }
  };

  // Registers (or replaces) the table of bound methods of the component class T under its type name.
  template <class T>
  static void RegisterMethods(const std::string& type, std::initializer_list<Bound<T>> methods) {
    std::vector<std::pair<std::string, Method>> table;
    for (const Bound<T>& entry : methods) table.emplace_back(entry.name, entry.method);
    RegisterTable(type, [](const Node& node) -> Component* { return node.GetComponent<T>(); }, std::move(table));
  }

  // Registers or replaces a free handler under its whole name ("Popup.Yes").
  static void Register(const std::string& name, Handler handler);
  static void Unregister(const std::string& name);
  // Whether a binding of this name names a bound method of a registered class or a free handler.
  static bool Has(std::string_view name);
  // Checks a binding from the button node that will send it: "" when it can run, else why not (an unknown handler,
  // or no component of its class at or above the node).
  static std::string Check(std::string_view name, const Node& button);
  // Runs a binding for a sender: the bound method on the nearest component of its class at or above the sender, else
  // the free handler of that name; false (logged) when neither can run.
  static bool Invoke(const std::string& name, Node* sender);
  // Forgets every free handler (tests); the class tables stay, like the template types they belong to.
  static void Clear();

 private:
  static void RegisterTable(const std::string& type, Finder finder, std::vector<std::pair<std::string, Method>> table);
};

}  // namespace engine
