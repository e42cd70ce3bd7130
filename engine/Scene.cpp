// The scene: root node, component start and update order, deferred destruction and deferred scene loading by name.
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

// An entry of the update order; the component is null once released, its creation index stays for the search.
struct UpdateSlot {
  uint64_t order = 0;
  Component* component = nullptr;
};

struct SceneState {
  std::unique_ptr<Node> root;
  std::string currentName;
  std::map<std::string, Scene::Builder> builders;
  std::vector<Node*> kept;
  std::optional<std::string> requestedScene;
  // Components whose OnEnable was sent and that wait for Start; `starting` is the batch of the running step.
  std::vector<Component*> toStart;
  std::vector<Component*> starting;
  // Started components whose class has its own Update, in creation order.
  std::vector<UpdateSlot> updated;
  size_t holes = 0;
  bool updating = false;
  uint64_t lastCreationIndex = 0;
  size_t pendingDestroys = 0;
  size_t liveComponents = 0;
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

// Creation order, released (null) entries first.
bool StartsBefore(const Component* a, const Component* b) {
  if (!a || !b) return a == nullptr && b != nullptr;
  return a->CreationIndex() < b->CreationIndex();
}

std::vector<UpdateSlot>::iterator FindSlot(std::vector<UpdateSlot>& slots, uint64_t order) {
  return std::lower_bound(slots.begin(), slots.end(), order,
                          [](const UpdateSlot& slot, uint64_t o) { return slot.order < o; });
}

// Nulls a component's entry in a start list; the lists are short, and the newest entries sit at the back.
bool DropFrom(std::vector<Component*>& list, const Component* component) {
  auto it = std::find(list.rbegin(), list.rend(), component);
  if (it == list.rend()) return false;
  *it = nullptr;
  return true;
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
  StartQueued();
  s.updating = true;
  const size_t count = s.updated.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = s.updated[i].component;
    if (c && c->enabledSent_ && c->enabled_) c->Update();
  }
  s.updating = false;
  Compact();
}

void Scene::StartQueued() {
  auto& s = State();
  const uint64_t last = s.lastCreationIndex;
  s.starting.swap(s.toStart);
  std::sort(s.starting.begin(), s.starting.end(), StartsBefore);
  size_t seen = 0;  // entries of toStart already looked at by the merge below
  for (size_t i = 0; i < s.starting.size(); ++i) {
    Component* c = s.starting[i];
    if (!c) continue;
    // Created during this step: it starts next frame.
    if (c->creationIndex_ > last) {
      s.toStart.push_back(c);
      seen = s.toStart.size();
      continue;
    }
    c->startQueued_ = false;
    // Disabled again before its turn: its next OnEnable queues it anew.
    if (c->started_ || !c->enabledSent_ || !c->enabled_) continue;
    c->started_ = true;
    if (c->HasUpdate()) {
      s.updated.insert(FindSlot(s.updated, c->creationIndex_), UpdateSlot{c->creationIndex_, c});
      c->inUpdateOrder_ = true;
    }
    c->Start();
    // A walk over all components in creation order would still reach those that this Start enabled further on.
    const size_t before = s.starting.size();
    for (size_t q = seen; q < s.toStart.size(); ++q) {
      Component* queued = s.toStart[q];
      if (queued && queued->creationIndex_ > c->creationIndex_ && queued->creationIndex_ <= last)
        s.starting.push_back(std::exchange(s.toStart[q], nullptr));
    }
    std::erase(s.toStart, nullptr);
    seen = s.toStart.size();
    if (s.starting.size() != before)
      std::sort(s.starting.begin() + static_cast<std::ptrdiff_t>(i) + 1, s.starting.end(), StartsBefore);
  }
  s.starting.clear();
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
  s.toStart.clear();
  s.starting.clear();
  s.updated.clear();
  s.holes = 0;
}

size_t Scene::ComponentCount() { return State().liveComponents; }

void Scene::Compact() {
  auto& s = State();
  if (s.holes == 0 || s.updating) return;
  std::erase_if(s.updated, [](const UpdateSlot& slot) { return slot.component == nullptr; });
  s.holes = 0;
}

void Scene::Register(Component* component) {
  auto& s = State();
  component->creationIndex_ = ++s.lastCreationIndex;
  ++s.liveComponents;
}

void Scene::Unregister(Component* component) {
  auto& s = State();
  --s.liveComponents;
  if (component->startQueued_) {
    component->startQueued_ = false;
    if (!DropFrom(s.toStart, component)) DropFrom(s.starting, component);
  }
  if (component->inUpdateOrder_) {
    component->inUpdateOrder_ = false;
    auto at = FindSlot(s.updated, component->creationIndex_);
    if (at != s.updated.end() && at->component == component) {
      at->component = nullptr;
      ++s.holes;
    }
  }
}

void Scene::QueueStart(Component* component) {
  if (component->started_ || component->startQueued_) return;
  component->startQueued_ = true;
  State().toStart.push_back(component);
}

void Scene::MarkDestroyed(Node*) { ++State().pendingDestroys; }

}  // namespace engine
