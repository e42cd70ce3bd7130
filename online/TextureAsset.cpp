// A picture for texture widgets: built-in by path or carried as encoded bytes.
#include "online/TextureAsset.h"

#include <utility>

#include "engine/Texture.h"

std::shared_ptr<const TextureAsset> TextureAsset::FromBytes(std::string name, std::vector<uint8_t> bytes) {
  auto asset = std::make_shared<TextureAsset>();
  asset->name = std::move(name);
  asset->pixels = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  return asset;
}

std::shared_ptr<const TextureAsset> TextureAsset::BuiltIn(std::string path) {
  auto asset = std::make_shared<TextureAsset>();
  asset->name = std::move(path);
  return asset;
}

void TextureAsset::ShowOn(engine::Texture& widget) const {
  widget.SetPicture(name, pixels);
}
