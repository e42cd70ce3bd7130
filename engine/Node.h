// A node of the scene tree: name, active flag, ordered children, local transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector.h"

namespace engine {

class Component;

// Nodes own their children; a node without a parent is either the scene root or detached (a tree
// being built, e.g. by a template, whose components wake once it is attached under the root).
class Node {
 public:
  explicit Node(std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Creates a new node as the last child of parent and returns it (the parent owns it).
  static Node* Create(std::string name, Node* parent);
  // Creates a detached node; attach it with AddChild or it dies with the pointer.
  static std::unique_ptr<Node> CreateDetached(std::string name);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The node's own active flag, as last set.
  bool ActiveSelf() const { return activeSelf_; }
  // Whether this node and all its ancestors are active and the tree hangs under the scene root.
  bool ActiveInHierarchy() const { return activeInTree_; }
  // Shows or hides the node; components below receive OnEnable / OnDisable as the tree changes.
  void SetActive(bool active);

  Node* Parent() const { return parent_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // The child at index, or nullptr (logged) when the index is out of range.
  Node* Child(int index) const;
  // Index of this node among its parent's children (0 without parent).
  int SiblingIndex() const;
  // Moves this node to a place among its siblings (clamped).
  void SetSiblingIndex(int index);
  // The descendant at a "/"-separated path of child names ("a/b/c"), first match per step, or nullptr.
  Node* Find(std::string_view path) const;
  // Moves this node under newParent as its last child (keeps the local transform). Refused (logged)
  // when newParent is this node or one of its descendants.
  bool SetParent(Node* newParent);
  // Adds a detached node as the last child and returns it.
  Node* AddChild(std::unique_ptr<Node> child);
  // Full path from the top node, e.g. "Root/UI/Panel" (for logs and the test driver).
  std::string Path() const;

  // Deep copy of this subtree (nodes, flags, transforms and components with their fields), added
  // as the last child of parent and returned; the copy's components wake as it attaches.
  Node* Clone(Node* parent) const;

  // Marks this subtree for destruction at the end of the frame; it stays in the tree until then.
  void Destroy();
  // Whether Destroy was called on this node or an ancestor.
  bool IsDestroyed() const;

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 position) { localPosition_ = position; }
  // Local scale; a negative x mirrors the subtree horizontally.
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 scale) { localScale_ = scale; }
  // Position in world units (parent scales and positions applied; there is no rotation).
  Vec3 WorldPosition() const;
  // Places the node at a world position by changing its local position.
  void SetWorldPosition(Vec3 position);
  // Product of the scales from the top node down to this one.
  Vec3 WorldScale() const;
  // Converts a point from this node's local space to world space and back.
  Vec3 LocalToWorld(Vec3 local) const;
  Vec3 WorldToLocal(Vec3 world) const;

  // Adds a component of type T and returns it; it wakes at once when the node is in the active tree.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // The first component of type T on this node, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // The first component of type T on this node or below (depth first, child order), or nullptr.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = true) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
      if (!includeInactive && !child->ActiveSelf()) continue;
      if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  // Every component of type T on this node and below, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // The first component of type T on this node or an ancestor, or nullptr.
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  // All components of the node in the order they were added.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }

  // Adds an already built component (templates and cloning use it).
  Component* Attach(std::unique_ptr<Component> component);

 private:
  friend class Scene;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : children_)
      if (includeInactive || child->ActiveSelf()) child->template CollectInChildren<T>(out, includeInactive);
  }
  // Recomputes the active-in-tree state of this subtree and sends the lifecycle calls.
  void RefreshActive();
  bool ComputeActiveInTree() const;
  std::unique_ptr<Node> DetachFromParent();
  std::unique_ptr<Node> CloneDetached() const;
  // Calls OnDisable/OnDestroy on this subtree's components and unregisters them.
  void TearDown();

  std::string name_;
  bool activeSelf_ = true;
  bool activeInTree_ = false;
  bool destroyMarked_ = false;
  bool isSceneRoot_ = false;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
