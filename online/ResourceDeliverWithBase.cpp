// The untyped request that caches what it delivers.
#include "online/ResourceDeliverWithBase.h"

#include <utility>

// Adds an untyped cache to a request: the waiting receivers are served first, then the delivered
// resource is stored under its name.
ResourceDeliverWithBase::ResourceDeliverWithBase(std::map<std::string, ResourceObject>* resourceBase,
                                                 std::string resourceName, std::string resourcePath)
    : ResourceDeliver<>(std::move(resourceName), std::move(resourcePath)), ResourceBase(resourceBase) {}

void ResourceDeliverWithBase::DeliverRecource(const ResourceObject& Resource) {
  ResourceDeliver<>::DeliverRecource(Resource);
  // An empty resource is a failed load; it is not cached.
  if (Resource.has_value() && ResourceBase != nullptr) ResourceBase->try_emplace(ResourceName, Resource);
}
