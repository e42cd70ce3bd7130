// The resource centre: built-in meshes, pictures and template components asked for by name, loaded one per
// frame, cached by type and handed to every receiver that asked, with its tag.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "core/OrderedMap.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "online/ComponentResourceDeliver.h"
#include "online/IResourceReceiver.h"
#include "online/ResourceDeliver.h"

// The caches and the pending requests are shared by every centre; one centre at a time does the loading, so
// requests made while there is none wait for the next. A template component handed out lives under the centre
// (asleep, in its hidden "Loaded" child) and goes with it.
class ResourceCenter : public engine::Component {
 public:
  ENGINE_COMPONENT(ResourceCenter)
  static constexpr const char* kMeshFolder = "Mesh/";
  static constexpr const char* kTextureFolder = "Textures/";

  // The one centre, set when it wakes.
  static ResourceCenter* instance;
  // Meshes by name.
  static std::map<std::string, ResourceBytes> meshBase;
  // Pictures by name.
  static std::map<std::string, ResourcePicture> resourceTexture;
  // The pending requests by resource path, served first come first.
  static OrderedMap<std::string, std::unique_ptr<ResourceDeliver<>>> resourceDelivers;

  // Whether the loading routine runs.
  bool Loading = false;

  ~ResourceCenter() override;
  // Publishes the first centre and keeps it across scene loads; a second one destroys its object.
  void Awake() override;

  // Creates the centre on a new top-level object named after the class, unless there is one.
  static void InitialInstance();
  // Starts the loading routine on the centre when there is one and it is not loading already.
  static void StartLoadResources();
  // Asks for the mesh "Mesh/" + name, with tag 0.
  static void LoadMesh(IResourceReceiver* receiver, const std::string& meshName);
  // Asks for the mesh "Mesh/" + name.
  static void LoadMesh(IResourceReceiver* receiver, int32_t tag, const std::string& meshName);
  // Asks for the picture "Textures/" + name.
  static void LoadTexture(IResourceReceiver* receiver, int32_t tag, const std::string& textureName);
  // Asks for a resource of cache type V (ResourceBytes, ResourcePicture, or a pointer to a component type): a
  // cached one reaches the receiver at once, otherwise the receiver waits for the load. An empty name does nothing.
  template <class V>
  static void LoadResource(IResourceReceiver* receiver, int32_t tag, std::map<std::string, V>* resourceBase,
                           const std::string& resourceName, const std::string& resourcePath);
  // Adds the receiver to the pending request of the path, or makes that request and starts the loading.
  template <class V>
  static void AddReceiver(IResourceReceiver* receiver, int32_t tag, const std::string& resourceName,
                          const std::string& resourcePath, std::map<std::string, V>* resourceBase);

  // Forgets both caches and every pending request (tests).
  static void ClearShared();

 private:
  engine::Routine LoadFromResources();

  engine::Node* holder_ = nullptr;
};

template <class V>
void ResourceCenter::LoadResource(IResourceReceiver* receiver, int32_t tag, std::map<std::string, V>* resourceBase,
                                  const std::string& resourceName, const std::string& resourcePath) {
  if (resourceName.empty()) return;
  if (resourceBase != nullptr) {
    auto cached = resourceBase->find(resourceName);
    if (cached != resourceBase->end()) {
      if (receiver != nullptr) receiver->ReceiverResource(resourceName, tag, ResourceObject(cached->second));
      return;
    }
  }
  AddReceiver<V>(receiver, tag, resourceName, resourcePath, resourceBase);
}

template <class V>
void ResourceCenter::AddReceiver(IResourceReceiver* receiver, int32_t tag, const std::string& resourceName,
                                 const std::string& resourcePath, std::map<std::string, V>* resourceBase) {
  if (std::unique_ptr<ResourceDeliver<>>* pending = resourceDelivers.Find(resourcePath)) {
    (*pending)->AddReceiver(receiver, tag);
    return;
  }
  std::unique_ptr<ResourceDeliver<>> deliver;
  if constexpr (std::is_pointer_v<V> && std::is_base_of_v<engine::Component, std::remove_pointer_t<V>>) {
    deliver = std::make_unique<ComponentResourceDeliver<std::remove_pointer_t<V>>>(resourceBase, resourceName,
                                                                                  resourcePath);
  } else {
    deliver = std::make_unique<ResourceDeliver<V>>(resourceBase, resourceName, resourcePath);
  }
  deliver->AddReceiver(receiver, tag);
  resourceDelivers.TryAdd(resourcePath, std::move(deliver));
  StartLoadResources();
}
