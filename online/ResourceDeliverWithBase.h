// A pending request whose cache keeps whatever was delivered, untyped.
#pragma once

#include <map>
#include <string>

#include "online/ResourceDeliver.h"

class ResourceDeliverWithBase : public ResourceDeliver<> {
 public:
  ResourceDeliverWithBase(std::map<std::string, ResourceObject>* resourceBase, std::string resourceName,
                          std::string resourcePath);

  // The cache it fills; may be null.
  std::map<std::string, ResourceObject>* ResourceBase;

  // Delivers, then caches the resource under the name unless the cache already holds the name.
  void DeliverRecource(const ResourceObject& Resource) override;
};
