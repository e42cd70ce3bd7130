// The picture store: fed pictures first, then the built-in PNG resources, every answer cached by name.
#include "engine/Pictures.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

// Answers picture lookups from one process-wide store and fills it on a miss by reading a PNG
// resource, or the caller's bytes, and decoding it. Failures are stored as null pictures, so they
// are not retried or logged again. Fed pictures are written into the same maps as the built-in
// ones, which is why they win whether they arrive before or after the first lookup.
struct Store {
  std::unordered_map<std::string, Pictures::Ptr> sprites;   // "<atlas>/<sprite>"
  std::unordered_map<std::string, Pictures::Ptr> textures;  // path
  std::unordered_map<std::string, std::map<std::string, int>> slices;  // per atlas
  struct Decoded {
    std::weak_ptr<const std::vector<uint8_t>> bytes;
    Pictures::Ptr picture;
  };
  // Keyed by the buffer's address; the weak pointer beside each picture tells whether that buffer
  // is still the one that was decoded.
  std::unordered_map<const void*, Decoded> decoded;
};

Store& TheStore() {
  static Store store;
  return store;
}

std::string AtlasOf(std::string_view atlas) { return atlas.empty() ? Pictures::kDefaultAtlas : std::string(atlas); }

// Limits the border to between 0 and half the shorter side, so opposite borders cannot overlap: a
// 40 by 20 picture with slice 15 gets 10.
Pictures::Ptr Make(Image image, int slice) {
  auto picture = std::make_shared<Picture>();
  // Must come before the move below, which takes the image's contents away.
  picture->opaque = image.Opaque();
  picture->image = std::move(image);
  picture->slice = std::max(0, std::min(slice, std::min(picture->image.width, picture->image.height) / 2));
  return picture;
}

Pictures::Ptr Decode(std::span<const uint8_t> png, int slice, const std::string& what) {
  std::string error;
  std::optional<Image> image = Image::DecodePng(png, &error);
  if (!image) {
    Log::Error("picture " + what + ": " + error);
    return nullptr;
  }
  return Make(std::move(*image), slice);
}

// The nine-slice borders listed for an atlas's built-in pictures (read once).
const std::map<std::string, int>& Slices(const std::string& atlas) {
  auto& slices = TheStore().slices;
  auto it = slices.find(atlas);
  if (it != slices.end()) return it->second;
  std::map<std::string, int> borders;
  if (auto text = Resources::ReadText("Atlas/" + atlas + "/slices.json")) {
    // With exceptions off, malformed text gives a discarded value, which is no object and so ends
    // in the error branch.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_object()) {
      for (auto& [sprite, border] : json.items())
        if (border.is_number_integer()) borders[sprite] = border.get<int>();
    } else {
      Log::Error("picture slices of " + atlas + " are not an object of borders");
    }
  }
  // An empty table is kept too, so a missing or bad file is read once. The returned reference
  // survives later insertions, but not Clear.
  return slices.emplace(atlas, std::move(borders)).first->second;
}

Pictures::Ptr BuiltIn(const std::string& path, int slice) {
  auto bytes = Resources::ReadBytes(path);
  if (!bytes) {
    Log::Warning("picture missing: " + path);
    return nullptr;
  }
  return Decode(*bytes, slice, path);
}

}  // namespace

Pictures::Ptr Pictures::ForSprite(std::string_view atlas, std::string_view sprite) {
  if (sprite.empty()) return nullptr;
  std::string atlasName = AtlasOf(atlas);
  std::string key = atlasName + "/" + std::string(sprite);
  auto& sprites = TheStore().sprites;
  if (auto it = sprites.find(key); it != sprites.end()) return it->second;
  const auto& slices = Slices(atlasName);
  auto border = slices.find(std::string(sprite));
  Ptr picture = BuiltIn("Atlas/" + key + ".png", border == slices.end() ? 0 : border->second);
  sprites.emplace(std::move(key), picture);
  return picture;
}

Pictures::Ptr Pictures::ForTexture(std::string_view path) {
  if (path.empty()) return nullptr;
  auto& textures = TheStore().textures;
  if (auto it = textures.find(std::string(path)); it != textures.end()) return it->second;
  Ptr picture = BuiltIn(std::string(path) + ".png", 0);
  textures.emplace(std::string(path), picture);
  return picture;
}

Pictures::Ptr Pictures::ForBytes(const std::shared_ptr<const std::vector<uint8_t>>& bytes) {
  if (!bytes) return nullptr;
  auto& decoded = TheStore().decoded;
  // An address can be reused after its buffer is freed, so a hit also needs the stored owner to be
  // this very buffer.
  if (auto it = decoded.find(bytes.get()); it != decoded.end() && it->second.bytes.lock() == bytes)
    return it->second.picture;
  // Each miss sweeps out entries whose buffers are gone, so the table does not grow with dead
  // ones.
  std::erase_if(decoded, [](const auto& entry) { return entry.second.bytes.expired(); });
  Ptr picture = Decode(*bytes, 0, "of a texture widget");
  decoded[bytes.get()] = {bytes, picture};
  return picture;
}

// Uses the border passed in and does not consult slices.json. Pictures already handed out stay as
// they were; later lookups get the new one.
bool Pictures::AddSprite(std::string_view atlas, std::string_view sprite, std::span<const uint8_t> png, int slice) {
  std::string key = AtlasOf(atlas) + "/" + std::string(sprite);
  Ptr picture = Decode(png, slice, key);
  if (!picture) return false;
  TheStore().sprites[key] = std::move(picture);
  return true;
}

bool Pictures::AddTexture(std::string_view path, std::span<const uint8_t> png) {
  Ptr picture = Decode(png, 0, std::string(path));
  if (!picture) return false;
  TheStore().textures[std::string(path)] = std::move(picture);
  return true;
}

// Pictures still held by callers live on through their shared pointers.
void Pictures::Clear() { TheStore() = Store(); }

}  // namespace engine
