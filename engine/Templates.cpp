// Screen templates: parsing, the component type registry, binding checks and instantiation.
#include "engine/Templates.h"

#include <map>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/BallisticBody.h"
#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/FieldReader.h"
#include "engine/Grid.h"
#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Panel.h"
#include "engine/ParticleNode.h"
#include "engine/Resources.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TweenAlpha.h"
#include "engine/TweenColor.h"
#include "engine/TweenPosition.h"
#include "engine/TweenScale.h"
#include "engine/TweenSlider.h"
#include "engine/Typewriter.h"
#include "engine/UiHandlers.h"
#include "engine/Widget.h"

namespace engine {
namespace {

// Turns a JSON tree into nodes with components. Load takes the tree from a cache of parsed files
// and Instantiate from its caller; both let Build make a detached tree, add it to the parent and
// check the button bindings last. Component types are found by name in a factory table, which
// starts with the built-in types and can be extended or overridden by registration. A malformed
// component or child is logged and skipped, so the rest of the tree is still built.
std::map<std::string, Templates::Factory>& Factories() {
  static std::map<std::string, Templates::Factory> factories = [] {
    std::map<std::string, Templates::Factory> f;
    // The null pointer passed as second argument only tells the lambda which T to use; it is not
    // read.
    auto add = [&f]<class T>(const char* name, T*) { f[name] = [] { return std::make_unique<T>(); }; };
    add("Widget", static_cast<Widget*>(nullptr));
    add("Label", static_cast<Label*>(nullptr));
    add("Sprite", static_cast<Sprite*>(nullptr));
    add("Texture", static_cast<Texture*>(nullptr));
    add("Panel", static_cast<Panel*>(nullptr));
    add("Grid", static_cast<Grid*>(nullptr));
    add("ScrollView", static_cast<ScrollView*>(nullptr));
    add("Slider", static_cast<Slider*>(nullptr));
    add("InputField", static_cast<InputField*>(nullptr));
    add("Button", static_cast<Button*>(nullptr));
    add("Collider", static_cast<Collider*>(nullptr));
    add("TweenAlpha", static_cast<TweenAlpha*>(nullptr));
    add("TweenPosition", static_cast<TweenPosition*>(nullptr));
    add("TweenScale", static_cast<TweenScale*>(nullptr));
    add("TweenColor", static_cast<TweenColor*>(nullptr));
    add("TweenSlider", static_cast<TweenSlider*>(nullptr));
    add("Typewriter", static_cast<Typewriter*>(nullptr));
    add("ParticleNode", static_cast<ParticleNode*>(nullptr));
    add("Animator", static_cast<Animator*>(nullptr));
    add("BallisticBody", static_cast<BallisticBody*>(nullptr));
    return f;
  }();
  return factories;
}

// Keyed by path without the .json ending. The documents are shared and const, so one still in use
// outlives ClearCache.
std::map<std::string, std::shared_ptr<const nlohmann::json>>& Cache() {
  static std::map<std::string, std::shared_ptr<const nlohmann::json>> cache;
  return cache;
}

// The buttons of a tree being built, with where each is named in logs; checked once the tree is attached.
using BuiltButtons = std::vector<std::pair<const Button*, std::string>>;

// Runs after the tree has joined its parent, so the check sees each button's node with its
// ancestors in place. A problem is only logged; the binding stays in its list.
void CheckBindings(const BuiltButtons& buttons) {
  for (const auto& [button, where] : buttons) {
    for (auto* list : {&button->clickBindings, &button->pressBindings, &button->releaseBindings}) {
      for (auto& name : *list) {
        std::string problem = UiHandlers::Check(name, *button->GetNode());
        if (!problem.empty()) Log::Error(where + ": " + problem);
      }
    }
  }
}

void AddComponents(Node& node, const nlohmann::json& list, const std::string& where, BuiltButtons& buttons) {
  if (!list.is_array()) {
    Log::Error(where + ": \"components\" must be a list");
    return;
  }
  for (auto& entry : list) {
    // For an entry that is not an object, end() stands in for the missing key. The test below asks
    // is_object first, so the iterator is dereferenced only when it points at a real member.
    auto type = entry.is_object() ? entry.find("type") : entry.end();
    if (!entry.is_object() || type == entry.end() || !type->is_string()) {
      Log::Error(where + ": a component needs a \"type\"; skipped");
      continue;
    }
    const std::string typeName = type->get<std::string>();
    auto factory = Factories().find(typeName);
    if (factory == Factories().end()) {
      Log::Error(where + ": unknown component type \"" + typeName + "\"; skipped");
      continue;
    }
    // Attached before its fields are read, so ReadFields works on a component that already has its
    // node.
    Component* component = node.Attach(factory->second());
    const std::string place = where + ", " + typeName;
    component->ReadFields(entry, place);
    // The place is stored along with the button because the bindings are checked after the build,
    // when the path inside the template is no longer at hand.
    if (auto* button = dynamic_cast<Button*>(component)) buttons.emplace_back(button, place);
  }
}

// `where` names the template, `parentPath` the node path inside it ("" for the template's root).
std::unique_ptr<Node> Build(const nlohmann::json& tree, const std::string& where, const std::string& parentPath,
                            BuiltButtons& buttons) {
  // Null makes a parent go on with its next child; for the root it makes the whole load return
  // null.
  if (!tree.is_object()) {
    Log::Error(where + (parentPath.empty() ? "" : " under " + parentPath) + ": a node must be an object; skipped");
    return nullptr;
  }
  std::string name = "Node";
  // The name is read by a reader of its own, since the place used in later messages contains that
  // name.
  FieldReader(tree, where).Read("name", name);
  // Parent path "Main/Bar" and name "Icon" give "Main/Bar/Icon".
  const std::string nodePath = parentPath.empty() ? name : parentPath + "/" + name;
  const std::string place = where + " at " + nodePath;
  FieldReader r(tree, place);
  auto node = Node::CreateDetached(name);
  bool active = true;
  if (r.Read("active", active)) node->SetActive(active);
  Vec3 v = node->LocalPosition();
  if (r.Read("position", v)) node->SetLocalPosition(v);
  v = node->LocalScale();
  if (r.Read("scale", v)) node->SetLocalScale(v);
  // Components are made before the children, so a node's own come earlier in creation order, the
  // order in which Scene starts and updates them.
  if (auto it = tree.find("components"); it != tree.end()) AddComponents(*node, *it, place, buttons);
  if (auto it = tree.find("children"); it != tree.end()) {
    if (!it->is_array()) {
      Log::Error(place + ": \"children\" must be a list");
    } else {
      for (auto& child : *it)
        if (auto built = Build(child, where, nodePath, buttons)) node->AddChild(std::move(built));
    }
  }
  return node;
}

std::shared_ptr<const nlohmann::json> Parsed(const std::string& path) {
  auto& cache = Cache();
  // Only successful parses are stored; a missing or broken file is read again on the next request.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto text = Resources::ReadText(path + ".json");
  if (!text) {
    Log::Error("Template not found: " + path);
    return nullptr;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) {
    Log::Error("Template is not valid JSON: " + path);
    return nullptr;
  }
  auto parsed = std::make_shared<const nlohmann::json>(std::move(json));
  cache[path] = parsed;
  return parsed;
}

}  // namespace

void Templates::RegisterFactory(const std::string& type, Factory factory) { Factories()[type] = std::move(factory); }

bool Templates::HasComponentType(const std::string& type) { return Factories().count(type) != 0; }

Node* Templates::Load(std::string_view path, Node* parent) {
  std::string p(path);
  // Makes "ui/Main.json" and "ui/Main" share one cache entry; Parsed puts the ending back when it
  // reads the file.
  if (p.ends_with(".json")) p.resize(p.size() - 5);
  if (!parent) {
    Log::Error("Template " + p + " needs a parent");
    return nullptr;
  }
  if (!Resources::IsValidPath(p)) {
    Log::Error("Template path refused: " + p);
    return nullptr;
  }
  auto json = Parsed(p);
  if (!json) return nullptr;
  BuiltButtons buttons;
  auto node = Build(*json, p, "", buttons);
  if (!node) return nullptr;
  // The root is named after the file, whatever name the JSON gives: "ui/Main" becomes "Main".
  // Without a slash, rfind returns npos, adding 1 wraps to 0, and the whole path is the name.
  node->SetName(p.substr(p.rfind('/') + 1));
  // The tree is added only when complete, so components that wake on joining the active tree find
  // their fields read and their children present. The parent now owns the node, and the returned
  // pointer is only a reference to it.
  Node* added = parent->AddChild(std::move(node));
  CheckBindings(buttons);
  return added;
}

// Works like Load but without path check, cache or renaming: the root keeps the name from the
// JSON, and the where text is used only in log messages.
Node* Templates::Instantiate(const nlohmann::json& tree, Node* parent, const std::string& where) {
  if (!parent) {
    Log::Error(where + ": a template needs a parent");
    return nullptr;
  }
  BuiltButtons buttons;
  auto node = Build(tree, where, "", buttons);
  if (!node) return nullptr;
  Node* added = parent->AddChild(std::move(node));
  CheckBindings(buttons);
  return added;
}

void Templates::ClearCache() { Cache().clear(); }

Node* LoadTemplate(std::string_view path, Node* parent) { return Templates::Load(path, parent); }

}  // namespace engine
