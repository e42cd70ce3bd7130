// The untyped resource request: receivers, their delivery, and loading a file or a picture by path.
#include "online/ResourceDeliver.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Pictures.h"
#include "engine/Resources.h"

ResourceDeliver<>::ResourceDeliver(std::string resourceName, std::string resourcePath)
    : ResourceName(std::move(resourceName)), ResourcePath(std::move(resourcePath)) {}

void ResourceDeliver<>::AddReceiver(IResourceReceiver* receiver, int32_t tag) {
  if (!receivers) receivers.emplace();
  receivers->emplace_back(receiver, tag);
}

void ResourceDeliver<>::DeliverRecource(const ResourceObject& Resource) {
  // Taken out first: a receiver that asks again while it is served starts a request of its own.
  std::vector<ReceiverTagPair> waiting = receivers ? std::move(*receivers) : std::vector<ReceiverTagPair>();
  if (receivers) receivers->clear();
  if (!Resource.has_value()) return;
  for (const ReceiverTagPair& pair : waiting) {
    if (IResourceReceiver* receiver = pair.Receiver()) receiver->ReceiverResource(ResourceName, pair.Tag(), Resource);
  }
}

ResourceObject ResourceDeliver<>::LoadBuiltIn(engine::Node&) const { return LoadBytes(ResourcePath); }

ResourceObject ResourceDeliver<>::LoadBytes(const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes = engine::Resources::ReadBytes(path);
  if (!bytes) {
    engine::Log::Warning("no built-in resource " + path);
    return {};
  }
  return ResourceBytes(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)));
}

ResourceObject ResourceDeliver<>::LoadPicture(const std::string& path) {
  // The picture lookup logs a missing picture itself.
  if (engine::Pictures::ForTexture(path) == nullptr) return {};
  return TextureAsset::BuiltIn(path);
}
