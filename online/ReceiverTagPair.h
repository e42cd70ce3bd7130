// A receiver waiting for a resource, with the tag it asked with.
#pragma once

#include <cstdint>
#include <memory>

#include "online/IResourceReceiver.h"

class ReceiverTagPair {
 public:
  ReceiverTagPair(IResourceReceiver* receiver, int32_t tag)
      : _receiver(receiver), _life(receiver != nullptr ? receiver->Life() : std::weak_ptr<const void>()), _tag(tag) {}

  // The receiver; null when none was given or it has been destroyed since.
  IResourceReceiver* Receiver() const { return _life.expired() ? nullptr : _receiver; }
  // The tag given when asking.
  int32_t Tag() const { return _tag; }

 private:
  IResourceReceiver* _receiver;
  std::weak_ptr<const void> _life;
  int32_t _tag;
};
