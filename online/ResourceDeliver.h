// A pending request for one built-in resource: who waits for it, how it loads, and the cache it fills.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "online/IResourceReceiver.h"
#include "online/ReceiverTagPair.h"
#include "online/TextureAsset.h"

namespace engine {
class Node;
}

// The bytes of a resource file, which is what a mesh is to this engine: it draws no meshes itself.
using ResourceBytes = std::shared_ptr<const std::vector<uint8_t>>;
// A picture for texture widgets.
using ResourcePicture = std::shared_ptr<const TextureAsset>;

// ResourceDeliver<> is the untyped request; ResourceDeliver<T> also caches what it delivers as T.
template <class T = void>
class ResourceDeliver;

template <>
class ResourceDeliver<void> {
 public:
  ResourceDeliver(std::string resourceName, std::string resourcePath);
  virtual ~ResourceDeliver() = default;
  ResourceDeliver(const ResourceDeliver&) = delete;
  ResourceDeliver& operator=(const ResourceDeliver&) = delete;

  // The name the receivers asked for.
  std::string ResourceName;
  // The built-in resource path it loads from.
  std::string ResourcePath;
  // Who waits, in the order of asking; made by the first AddReceiver.
  std::optional<std::vector<ReceiverTagPair>> receivers;

  // Adds a receiver (null allowed; it is skipped) with its tag.
  void AddReceiver(IResourceReceiver* receiver, int32_t tag);
  // Hands a loaded resource to every live receiver in the order of asking (none for an empty resource), then
  // forgets them all.
  virtual void DeliverRecource(const ResourceObject& Resource);
  // Loads the resource from the built-in resources: untyped, it is the file's bytes; empty when none is there.
  virtual ResourceObject LoadBuiltIn(engine::Node& holder) const;

  // The file's bytes at a resource path; empty (logged) when there is none.
  static ResourceObject LoadBytes(const std::string& path);
  // The picture of a texture path (the PNG "<path>.png", or one fed to the picture lookup); empty (logged) when
  // there is none.
  static ResourceObject LoadPicture(const std::string& path);
};

// T is ResourceBytes or ResourcePicture.
template <class T>
class ResourceDeliver : public ResourceDeliver<> {
 public:
  static_assert(std::is_same_v<T, ResourceBytes> || std::is_same_v<T, ResourcePicture>,
                "built-in resources load as bytes or pictures; components go through ComponentResourceDeliver");

  ResourceDeliver(std::map<std::string, T>* resourceBase, std::string resourceName, std::string resourcePath)
      : ResourceDeliver<>(std::move(resourceName), std::move(resourcePath)), ResourceBase(resourceBase) {}

  // The cache it fills; may be null.
  std::map<std::string, T>* ResourceBase;

  // Delivers, then caches a T under the name unless the cache already holds one.
  void DeliverRecource(const ResourceObject& Resource) override {
    ResourceDeliver<>::DeliverRecource(Resource);
    const T* typed = std::any_cast<T>(&Resource);
    if (typed != nullptr && *typed != nullptr && ResourceBase != nullptr) ResourceBase->try_emplace(ResourceName, *typed);
  }
  // Loads the bytes or the picture at the path.
  ResourceObject LoadBuiltIn(engine::Node&) const override {
    if constexpr (std::is_same_v<T, ResourcePicture>) {
      return LoadPicture(ResourcePath);
    } else {
      return LoadBytes(ResourcePath);
    }
  }
};
