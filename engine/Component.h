// Base of everything attached to a node: lifecycle calls, enable flag and routines of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/HostHandle.h"
#include "engine/Node.h"

namespace engine {

class Routine;
struct RoutineHandle;

// Lifecycle, in the order the engine calls it:
//   Awake      once, when the node is first active in the tree (at AddComponent when it already is);
//   OnEnable   each time the component becomes enabled and its node active in the tree;
//   Start      once, before the component's first Update;
//   Update     every frame while enabled and active, in component creation order;
//   OnDisable  each time it stops being enabled-and-active (also before OnDestroy);
//   OnDestroy  once, when its node is destroyed (only when Awake ran).
// A component copies with its copy constructor when its node is cloned (see ENGINE_COMPONENT_CLONE);
// pointers it holds are copied as they are, so a component that points into its own subtree
// should find those nodes again in Awake.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  // A copy is a fresh component: not attached, not awake, not started; only the fields are copied.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // The node the component is on (never null once attached).
  Node* GetNode() const { return node_; }
  // Shortcuts for the node's lookups.
  template <class T>
  T* GetComponent() const { return node_ ? node_->GetComponent<T>() : nullptr; }
  Node* Find(std::string_view path) const { return node_ ? node_->Find(path) : nullptr; }

  // Whether the component's own enabled flag is on (a disabled component gets no Update).
  bool Enabled() const { return enabled_; }
  // Switches the component on or off, sending OnEnable/OnDisable when its node is active.
  void SetEnabled(bool enabled);
  // Whether it is enabled and its node active in the tree.
  bool IsActiveAndEnabled() const;

  // Starts a routine owned by this component; it ends when the component is destroyed (refused, logged, once
  // it has been).
  RoutineHandle StartRoutine(Routine routine);
  // The weak handle on this component for routines and timers; it expires when the component is destroyed.
  HostHandle Host() const;

  // Copies the component for a cloned node; the default refuses (logged) and returns nullptr.
  virtual std::unique_ptr<Component> CloneComponent() const;
  // Reads the template fields of this component from a JSON object; unknown keys are ignored.
  virtual void ReadFields(const nlohmann::json& fields, const std::string& where);
  // Class name used in templates and logs.
  virtual const char* TypeName() const { return "Component"; }
  // Whether the class has an Update of its own; the scene calls Update only where it has (ENGINE_COMPONENT
  // answers for its class, any other class answers yes).
  virtual bool HasUpdate() const { return true; }

  // Creation order: components are updated in the order of this number.
  uint64_t CreationIndex() const { return creationIndex_; }

 private:
  friend class Node;
  friend class Scene;
  // Marks OnEnable as sent, queues the first Start and calls OnEnable.
  void SendOnEnable();
  // Ends the component's routines and timers, expires its host handle and takes it out of the update order;
  // the destructor always calls it, node or not.
  void Release();

  Node* node_ = nullptr;
  mutable std::shared_ptr<const void> life_;  // the shared end of Host(), made on first use
  uint64_t creationIndex_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledSent_ = false;
  bool destroyed_ = false;
  bool released_ = false;
  bool startQueued_ = false;
  bool inUpdateOrder_ = false;
};

}  // namespace engine

// Gives a component class the copy used when its node is cloned, its template type name, and whether it
// has an Update of its own (a class derived from it without this macro is taken to have one).
#define ENGINE_COMPONENT(Type)                                                                       \
  std::unique_ptr<::engine::Component> CloneComponent() const override {                            \
    return std::make_unique<Type>(*this);                                                           \
  }                                                                                                  \
  const char* TypeName() const override { return #Type; }                                            \
  bool HasUpdate() const override {                                                                  \
    return typeid(*this) != typeid(Type) ||                                                          \
           !std::is_same_v<decltype(&Type::Update), void (::engine::Component::*)()>;                \
  }
