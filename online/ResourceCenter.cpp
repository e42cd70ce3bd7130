// The resource centre's single instance and its loading routine, one resource a frame.
#include "online/ResourceCenter.h"

#include <utility>

#include "engine/Node.h"
#include "engine/Scene.h"

// Serves pending resource requests one by one from a routine on the published centre. Requests and
// caches are static and outlive a centre, while the routine, its Loading flag and the holder node
// belong to the instance. StartLoadResources does nothing during a run, because the running
// routine picks up new requests itself.
ResourceCenter* ResourceCenter::instance = nullptr;
std::map<std::string, ResourceBytes> ResourceCenter::meshBase;
std::map<std::string, ResourcePicture> ResourceCenter::resourceTexture;
OrderedMap<std::string, std::unique_ptr<ResourceDeliver<>>> ResourceCenter::resourceDelivers;

ResourceCenter::~ResourceCenter() {
  // A duplicate destroyed by Awake was never published and must leave the real centre's pointer
  // alone.
  if (instance == this) instance = nullptr;
}

void ResourceCenter::Awake() {
  if (instance != nullptr && instance != this) {
    GetNode()->Destroy();
    return;
  }
  instance = this;
  if (GetNode()->Parent() == &engine::Scene::Root()) engine::Scene::KeepAcrossScenes(GetNode());
  holder_ = engine::Node::Create("Loaded", GetNode());
  holder_->SetActive(false);
}

void ResourceCenter::InitialInstance() {
  if (instance != nullptr) return;
  engine::Node::Create("ResourceCenter", &engine::Scene::Root())->AddComponent<ResourceCenter>();
}

void ResourceCenter::StartLoadResources() {
  if (instance == nullptr || instance->Loading) return;
  instance->StartRoutine(instance->LoadFromResources());
}

void ResourceCenter::LoadMesh(IResourceReceiver* receiver, const std::string& meshName) {
  LoadMesh(receiver, 0, meshName);
}

void ResourceCenter::LoadMesh(IResourceReceiver* receiver, int32_t tag, const std::string& meshName) {
  LoadResource<ResourceBytes>(receiver, tag, &meshBase, meshName, kMeshFolder + meshName);
}

void ResourceCenter::LoadTexture(IResourceReceiver* receiver, int32_t tag, const std::string& textureName) {
  LoadResource<ResourcePicture>(receiver, tag, &resourceTexture, textureName, kTextureFolder + textureName);
}

void ResourceCenter::ClearShared() {
  meshBase.clear();
  resourceTexture.clear();
  resourceDelivers.Clear();
}

engine::Routine ResourceCenter::LoadFromResources() {
  Loading = true;
  // Nothing is delivered before the next frame, so an uncached request never calls its receiver
  // from inside AddReceiver.
  co_await engine::NextFrame();
  // Tested again after each frame, so requests added during a delivery are served in the same run.
  while (!resourceDelivers.Empty()) {
    auto first = resourceDelivers.begin();
    // Copied, because Remove destroys the entry that owns the key.
    const std::string path = first->key;
    // Taken out before it is served, so that a receiver asking for the same path again makes a new request.
    std::unique_ptr<ResourceDeliver<>> deliver = std::move(first->value);
    resourceDelivers.Remove(path);
    deliver->DeliverRecource(deliver->LoadBuiltIn(*holder_));
    co_await engine::NextFrame();
  }
  Loading = false;
}
