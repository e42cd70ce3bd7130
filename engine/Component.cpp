// Components: the enable flag, routines owned by a component, and the default clone and fields.
#include "engine/Component.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Timers.h"

namespace engine {

// Carries the state shared by components: the enable switch, the host handle that ties routines
// and timers to a component's life, and teardown. Release may run before the destructor, and
// released_ makes the second call do nothing.
Component::~Component() { Release(); }

Component::Component(const Component& other) : enabled_(other.enabled_) {}

void Component::Release() {
  if (released_) return;
  released_ = true;
  life_.reset();
  Routines::StopHost(this);
  Timers::CancelHost(this);
  if (node_) Scene::Unregister(this);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake or in an inactive node only the flag changes, with no callback.
  if (!node_ || !node_->ActiveInHierarchy() || !awoken_ || destroyed_) return;
  if (enabled && !enabledSent_) {
    SendOnEnable();
  } else if (!enabled && enabledSent_) {
    enabledSent_ = false;
    OnDisable();
  }
}

void Component::SendOnEnable() {
  // Set before the callback, so an OnEnable that switches the component off again still gets its
  // OnDisable.
  enabledSent_ = true;
  Scene::QueueStart(this);
  OnEnable();
}

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) { return Routines::Start(std::move(routine), Host()); }

HostHandle Component::Host() const {
  // No new handle is made after release, so nothing can tie itself to an ended component.
  if (released_) return {};
  // Aliases this component over a small owner: the handle's address is the host key, the owner its life.
  if (!life_) life_ = std::shared_ptr<const void>(std::make_shared<char>(), this);
  return life_;
}

std::unique_ptr<Component> Component::CloneComponent() const {
  Log::Error(std::string("Component ") + TypeName() + " cannot be cloned (no ENGINE_COMPONENT); skipped" +
             (node_ ? " on " + node_->Path() : std::string()));
  return nullptr;
}

void Component::ReadFields(const nlohmann::json& fields, const std::string& where) {
  // Sets the flag directly, without OnEnable or OnDisable; an absent key or wrong type keeps the
  // current value.
  auto it = fields.find("enabled");
  if (it == fields.end()) return;
  if (it->is_boolean())
    enabled_ = it->get<bool>();
  else
    Log::Error(where + ": \"enabled\" must be true or false");
}

}  // namespace engine
