// The scene tree's nodes: hierarchy, activation and the lifecycle calls it triggers, transforms.
#include "engine/Node.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

// Parents own their children through unique_ptr, while parent_ is a plain back pointer. SetActive
// and AddChild both end in RefreshActive, which compares the stored active state with the new one,
// sends the lifecycle calls for a change and walks down the tree. Destroy only marks a node and
// hands it to the Scene; TearDown sends the closing calls. World positions and scales are worked
// out from the ancestors on each request, so moving a parent needs no update below it.
Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() = default;

Node* Node::Create(std::string name, Node* parent) {
  auto node = CreateDetached(std::move(name));
  // A missing parent is logged, but the node is still created, under the scene root.
  if (!parent) {
    Log::Error("Node::Create without a parent: " + node->Name());
    parent = &Scene::Root();
  }
  return parent->AddChild(std::move(node));
}

std::unique_ptr<Node> Node::CreateDetached(std::string name) { return std::make_unique<Node>(std::move(name)); }

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

Node* Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) {
    Log::Error("Node " + Path() + ": no child at index " + std::to_string(index));
    return nullptr;
  }
  return children_[static_cast<size_t>(index)].get();
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  int from = SiblingIndex();
  int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  auto self = std::move(siblings[static_cast<size_t>(from)]);
  siblings.erase(siblings.begin() + from);
  // The index counts places after the removal: moving A to 2 in A B C D leaves B C D, then gives B
  // C A D.
  siblings.insert(siblings.begin() + to, std::move(self));
}

// Empty steps are skipped, so "/a//b" equals "a/b" and an empty path returns this node. There is
// no backtracking: if two children are named "a" and only the second has "b", "a/b" finds nothing.
Node* Node::Find(std::string_view path) const {
  const Node* node = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (step.empty()) continue;
    const Node* next = nullptr;
    for (auto& child : node->children_)
      if (child->name_ == step) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<Node*>(node);
}

bool Node::SetParent(Node* newParent) {
  if (!newParent) {
    Log::Error("Node " + Path() + ": cannot move under no parent");
    return false;
  }
  if (isSceneRoot_) {
    Log::Error("The scene root cannot be moved");
    return false;
  }
  // A node placed under itself would form an ownership cycle cut off from the root.
  for (const Node* n = newParent; n; n = n->parent_)
    if (n == this) {
      Log::Error("Node " + Path() + ": cannot move under itself or its own descendant " + newParent->Path());
      return false;
    }
  if (!parent_) {
    Log::Error("Node " + name_ + ": a detached node is added with AddChild");
    return false;
  }
  // Staying under the same parent only reorders, so no lifecycle calls are sent.
  if (parent_ == newParent) {
    SetSiblingIndex(newParent->ChildCount() - 1);
    return true;
  }
  // activeInTree_ keeps its old value during the move, so RefreshActive in AddChild sends calls
  // only if the new place changes it. Moving between two active parents sends none.
  newParent->AddChild(DetachFromParent());
  return true;
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  raw->RefreshActive();
  return raw;
}

std::unique_ptr<Node> Node::DetachFromParent() {
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
  // Ownership is taken out before the erase, which would otherwise delete this node. The caller
  // must have checked that parent_ is set.
  auto self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

std::string Node::Path() const {
  std::vector<const Node*> chain;
  // The scene root's name is left out, and its own path is empty.
  for (const Node* n = this; n && !n->isSceneRoot_; n = n->parent_) chain.push_back(n);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name_;
  }
  return path;
}

Node* Node::Clone(Node* parent) const {
  if (!parent) {
    Log::Error("Node " + Path() + ": clone needs a parent");
    return nullptr;
  }
  return parent->AddChild(CloneDetached());
}

// The copy stays inactive while it is built, so Attach wakes nothing and the whole subtree exists
// before the first Awake. A component whose CloneComponent returns null is left out, and the
// destroy mark is not copied.
std::unique_ptr<Node> Node::CloneDetached() const {
  auto copy = std::make_unique<Node>(name_);
  copy->activeSelf_ = activeSelf_;
  copy->localPosition_ = localPosition_;
  copy->localScale_ = localScale_;
  for (auto& c : components_)
    if (auto cloned = c->CloneComponent()) copy->Attach(std::move(cloned));
  for (auto& child : children_) {
    auto childCopy = child->CloneDetached();
    childCopy->parent_ = copy.get();
    copy->children_.push_back(std::move(childCopy));
  }
  return copy;
}

void Node::Destroy() {
  if (isSceneRoot_) {
    Log::Error("The scene root cannot be destroyed");
    return;
  }
  // A repeated call returns here, so the Scene is handed the node once.
  if (destroyMarked_) return;
  destroyMarked_ = true;
  Scene::MarkDestroyed(this);
}

bool Node::IsDestroyed() const {
  for (const Node* n = this; n; n = n->parent_)
    if (n->destroyMarked_) return true;
  return false;
}

Vec3 Node::WorldPosition() const { return parent_ ? parent_->LocalToWorld(localPosition_) : localPosition_; }

void Node::SetWorldPosition(Vec3 position) { localPosition_ = parent_ ? parent_->WorldToLocal(position) : position; }

Vec3 Node::WorldScale() const {
  Vec3 scale = localScale_;
  for (const Node* p = parent_; p; p = p->parent_) scale = {scale.x * p->localScale_.x, scale.y * p->localScale_.y, scale.z * p->localScale_.z};
  return scale;
}

// With position 10 and scale 2, local 3 becomes 16 in the parent's space; the parent then converts
// that in turn.
Vec3 Node::LocalToWorld(Vec3 local) const {
  Vec3 p = {localPosition_.x + localScale_.x * local.x, localPosition_.y + localScale_.y * local.y,
            localPosition_.z + localScale_.z * local.z};
  return parent_ ? parent_->LocalToWorld(p) : p;
}

Vec3 Node::WorldToLocal(Vec3 world) const {
  Vec3 origin = WorldPosition();
  Vec3 scale = WorldScale();
  // An axis with zero scale cannot be inverted and yields 0 instead of a division by zero.
  auto div = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
  return {div(world.x - origin.x, scale.x), div(world.y - origin.y, scale.y), div(world.z - origin.z, scale.z)};
}

Component* Node::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->node_ = this;
  Scene::Register(raw);
  // Stored before waking, so Awake can already find the component on its node.
  components_.push_back(std::move(component));
  if (activeInTree_) {
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have hidden the node, disabled the component or caused OnEnable already, so each
    // condition is tested after it.
    if (activeInTree_ && raw->enabled_ && !raw->enabledSent_ && !raw->destroyed_) raw->SendOnEnable();
  }
  return raw;
}

bool Node::ComputeActiveInTree() const {
  if (!activeSelf_) return false;
  if (isSceneRoot_) return true;
  // Reads the parent's stored flag, so a parent must be refreshed before its children. A detached
  // top node is inactive.
  return parent_ && parent_->activeInTree_;
}

void Node::RefreshActive() {
  bool now = ComputeActiveInTree();
  if (now == activeInTree_) return;
  // Stored before any call goes out, so a callback that changes the node again is compared with
  // the new state.
  activeInTree_ = now;
  // Indexes, not iterators: a lifecycle call may add components or children, or hide this node again.
  for (size_t i = 0; i < components_.size() && activeInTree_ == now; ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (now) {
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (activeInTree_ && c->enabled_ && !c->enabledSent_) c->SendOnEnable();
    } else if (c->enabledSent_) {
      // Cleared before the call, so a nested refresh cannot send OnDisable twice.
      c->enabledSent_ = false;
      c->OnDisable();
    }
  }
  // A callback flipped the state, and the nested refresh has already dealt with the children.
  if (activeInTree_ != now) return;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

// OnDisable runs from this node downwards, but OnDestroy reaches the children before this node's
// own components.
void Node::TearDown() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enabledSent_) {
      c->enabledSent_ = false;
      c->OnDisable();
    }
  }
  // From here a component attached by a callback is not woken.
  activeInTree_ = false;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->TearDown();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    // A component that never woke gets no OnDestroy, but is still released.
    if (c->awoken_) c->OnDestroy();
    c->Release();
  }
}

}  // namespace engine
