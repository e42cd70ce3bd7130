// A pending request for a component of a built-in template: the template is loaded and its component handed out.
#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Templates.h"
#include "online/ResourceDeliver.h"

// The template is built under the centre's hidden holder, where it stays asleep like a stored asset; the
// cached component lives as long as that holder.
template <class T>
class ComponentResourceDeliver : public ResourceDeliver<> {
 public:
  static_assert(std::is_base_of_v<engine::Component, T>, "a component request names a component type");

  ComponentResourceDeliver(std::map<std::string, T*>* resourceBase, std::string resourceName,
                           std::string resourcePath)
      : ResourceDeliver<>(std::move(resourceName), std::move(resourcePath)), ResourceBase(resourceBase) {}

  // The cache it fills; without one nothing is delivered.
  std::map<std::string, T*>* ResourceBase;

  // With a cache and a loaded object that carries a T: caches the T unless the name is cached, then delivers the
  // T. Otherwise nothing is delivered and the receivers are left waiting.
  void DeliverRecource(const ResourceObject& Resource) override {
    engine::Node* const* node = std::any_cast<engine::Node*>(&Resource);
    if (ResourceBase == nullptr || node == nullptr || *node == nullptr) return;
    T* component = (*node)->GetComponent<T>();
    if (component == nullptr) {
      engine::Log::Warning(ResourcePath + " does not carry the component asked for");
      (*node)->Destroy();
      return;
    }
    ResourceBase->try_emplace(ResourceName, component);
    ResourceDeliver<>::DeliverRecource(ResourceObject(component));
  }
  // Builds the template at the path under the holder; empty (logged) when there is none.
  ResourceObject LoadBuiltIn(engine::Node& holder) const override {
    if (!engine::Resources::Exists(ResourcePath)) {
      engine::Log::Warning("no built-in resource " + ResourcePath);
      return {};
    }
    engine::Node* node = engine::Templates::Load(ResourcePath, &holder);
    return node != nullptr ? ResourceObject(node) : ResourceObject();
  }
};
