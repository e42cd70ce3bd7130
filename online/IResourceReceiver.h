// What the resource centre hands loaded resources to.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

// A loaded resource as the centre hands it out: a picture, a file's bytes or a component, by what was asked for.
using ResourceObject = std::any;

// A receiver that is destroyed before its resource arrives is skipped, like one that was never given.
class IResourceReceiver {
 public:
  virtual ~IResourceReceiver() = default;

  // Receives a resource asked for under a name, with the tag given when asking.
  virtual void ReceiverResource(const std::string& resourceName, int32_t tag, const ResourceObject& resource) = 0;
  // A handle that expires when this receiver is destroyed.
  std::weak_ptr<const void> Life() const { return life_; }

 protected:
  IResourceReceiver() = default;
  // A copy is a receiver of its own, with its own life.
  IResourceReceiver(const IResourceReceiver&) {}
  IResourceReceiver& operator=(const IResourceReceiver&) { return *this; }

 private:
  std::shared_ptr<const void> life_ = std::make_shared<const int>(0);
};
