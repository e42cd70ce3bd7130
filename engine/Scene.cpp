// The scene: root node, component update order, deferred destruction and deferred scene loading by name.
#include "engine/Scene.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "engine/Component.h"
#include "engine/Log.h"

namespace engine {
namespace {

struct SceneState {
  std::unique_ptr<Node> root;
  std::string currentName;
  std::map<std::string, Scene::Builder> builders;
  std::vector<Node*> kept;
  std::optional<std::string> requestedScene;
  // In creation order; entries of released components are null until the next compaction.
  std::vector<Component*> components;
  size_t holes = 0;
  bool updating = false;
  uint64_t lastCreationIndex = 0;
  size_t pendingDestroys = 0;
};

// Never freed: components released during static destruction would otherwise reach the
// routine and timer schedulers after they are gone.
SceneState& State() {
  static SceneState* state = new SceneState;
  return *state;
}

// Collects the top-most marked nodes of a subtree.
void CollectMarked(Node& node, std::vector<Node*>& out) {
  for (auto& child : node.Children()) {
    if (child->IsDestroyed())
      out.push_back(child.get());
    else
      CollectMarked(*child, out);
  }
}

}  // namespace

Node& Scene::Root() {
  auto& s = State();
  if (!s.root) {
    s.root = std::make_unique<Node>("Scene Root");
    s.root->isSceneRoot_ = true;
    s.root->activeInTree_ = true;
  }
  return *s.root;
}

const std::string& Scene::CurrentName() { return State().currentName; }

void Scene::RegisterBuilder(const std::string& name, Builder builder) { State().builders[name] = std::move(builder); }

bool Scene::HasBuilder(const std::string& name) { return State().builders.count(name) != 0; }

bool Scene::LoadScene(const std::string& name) {
  if (!HasBuilder(name)) {
    Log::Error("Scene not found: " + name);
    return false;
  }
  State().requestedScene = name;
  return true;
}

void Scene::KeepAcrossScenes(Node* node) {
  auto& s = State();
  if (!node || node->Parent() != &Root()) {
    Log::Error("Only a top-level node can be kept across scenes: " + (node ? node->Path() : std::string("(none)")));
    return;
  }
  if (std::find(s.kept.begin(), s.kept.end(), node) == s.kept.end()) s.kept.push_back(node);
}

void Scene::UpdateComponents() {
  auto& s = State();
  s.updating = true;
  const size_t count = s.components.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = s.components[i];
    if (c && !c->started_ && c->enabledSent_ && c->enabled_) {
      c->started_ = true;
      c->Start();
    }
  }
  for (size_t i = 0; i < count; ++i) {
    Component* c = s.components[i];
    if (c && c->started_ && c->enabledSent_ && c->enabled_) c->Update();
  }
  s.updating = false;
  Compact();
}

void Scene::FlushDestroyed() {
  auto& s = State();
  // OnDestroy may mark more nodes and a builder may ask for another scene; those go in the same flush.
  while (s.requestedScene || s.pendingDestroys > 0) {
    std::optional<std::string> scene = std::exchange(s.requestedScene, std::nullopt);
    if (scene) {
      Node& root = Root();
      std::erase_if(s.kept, [&root](Node* n) { return n->Parent() != &root; });
      for (auto& child : root.Children())
        if (std::find(s.kept.begin(), s.kept.end(), child.get()) == s.kept.end()) child->Destroy();
    }
    DestroyMarked();
    if (scene) {
      s.currentName = *scene;
      Builder builder = s.builders[*scene];
      builder(Root());
    }
  }
  Compact();
}

void Scene::DestroyMarked() {
  auto& s = State();
  while (s.pendingDestroys > 0) {
    s.pendingDestroys = 0;
    std::vector<Node*> marked;
    CollectMarked(Root(), marked);
    for (Node* node : marked) node->TearDown();
    for (Node* node : marked) {
      std::erase(s.kept, node);
      node->DetachFromParent();
    }
  }
}

void Scene::Reset() {
  auto& s = State();
  if (s.root) {
    s.root->TearDown();
    s.root.reset();
  }
  s.kept.clear();
  s.currentName.clear();
  s.requestedScene.reset();
  s.pendingDestroys = 0;
  s.components.clear();
  s.holes = 0;
}

size_t Scene::ComponentCount() {
  auto& s = State();
  return s.components.size() - s.holes;
}

void Scene::Compact() {
  auto& s = State();
  if (s.holes == 0 || s.updating) return;
  std::erase(s.components, nullptr);
  for (size_t i = 0; i < s.components.size(); ++i) s.components[i]->sceneSlot_ = i;
  s.holes = 0;
}

void Scene::Register(Component* component) {
  auto& s = State();
  component->creationIndex_ = ++s.lastCreationIndex;
  component->sceneSlot_ = s.components.size();
  s.components.push_back(component);
}

void Scene::Unregister(Component* component) {
  auto& s = State();
  size_t slot = component->sceneSlot_;
  if (slot >= s.components.size() || s.components[slot] != component) return;
  s.components[slot] = nullptr;
  ++s.holes;
}

void Scene::MarkDestroyed(Node*) { ++State().pendingDestroys; }

}  // namespace engine
