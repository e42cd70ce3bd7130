// Screen templates as data: node trees with components, fields and button bindings, from JSON.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/UiHandlers.h"

namespace engine {

class Component;
class Node;

// A template file "UIPrefab/<name>.json" holds one node object:
//   { "name": "Row", "active": true, "position": [x, y, z], "scale": [x, y, z],
//     "components": [ { "type": "Label", "text": "[FF0000]Hi[-]", "fontSize": 30 },
//                     { "type": "Button", "onClick": ["UI_Common.ConfirmWindowYes"] } ],
//     "children": [ ...more node objects... ] }
// Every key is optional. Component fields are read by the component's ReadFields; each type names
// its keys in its header. Types are known by name: the engine's widgets are built in, a game class
// used in templates registers itself, with the methods its buttons bind, in one RegisterComponent call.
// A button binding "Type.Method" runs Method on the nearest Type at or above the button (UiHandlers).
// Once the loaded tree is attached, every binding is checked: an unknown one, or one without its
// component above the button, is logged as an error (the binding is kept); an unknown component type
// is logged and skipped.
class Templates {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  // Makes a component class available to templates under its name, with the table of methods that its
  // buttons bind by "Type.Method", for example
  //   RegisterComponent<UI_Common>("UI_Common", {{"ConfirmWindowYes", &UI_Common::ConfirmWindowYes}});
  template <class T>
  static void RegisterComponent(const std::string& type, std::initializer_list<UiHandlers::Bound<T>> methods = {}) {
    RegisterFactory(type, [] { return std::make_unique<T>(); });
    UiHandlers::RegisterMethods<T>(type, methods);
  }
  static void RegisterFactory(const std::string& type, Factory factory);
  static bool HasComponentType(const std::string& type);

  // Instantiates the template at a resource path ("UIPrefab/UI_Main", ".json" optional) as the last
  // child of parent, names the new node after the path's last segment and returns it; nullptr
  // (logged) when the template is missing or malformed. The tree wakes once it is attached.
  static Node* Load(std::string_view path, Node* parent);
  // Builds a node tree from parsed template JSON under parent; `where` names it in logs.
  static Node* Instantiate(const nlohmann::json& tree, Node* parent, const std::string& where);
  // Forgets the parsed templates kept for reuse (tests, after resource roots change).
  static void ClearCache();
};

// Shorthand for Templates::Load.
Node* LoadTemplate(std::string_view path, Node* parent);

}  // namespace engine
