// An unpacked asset bundle: a small archive of named atlases (sprite lists) and pictures, read whole and then dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Atlas.h"
#include "online/TextureAsset.h"

// Layout, all integers little-endian: "QMB1", u32 entry count, then per entry u8 kind, u16 name length,
// the name (UTF-8), u32 data length and the data. An atlas entry's data is a JSON array of sprite names
// (the form of a built-in Atlas/<name>.json); a texture entry's data is an encoded picture. The first
// texture entry is the bundle's main asset.
class AssetBundle {
 public:
  enum class Kind : uint8_t { Atlas = 1, Texture = 2 };
  struct Entry {
    Kind kind = Kind::Texture;
    std::string name;
    std::vector<uint8_t> data;
  };

  // The file extension of bundles, the same on the servers and on disk.
  static constexpr const char* kExtension = ".bundle";

  // Reads an archive; nothing (with the reason in error) when it is damaged or truncated.
  static std::optional<AssetBundle> Parse(std::span<const uint8_t> bytes, std::string* error = nullptr);
  // Opens an unpacked bundle file under the persistent data folder.
  static std::optional<AssetBundle> Open(const std::string& dataPath, std::string* error = nullptr);
  // Writes entries as an archive.
  static std::vector<uint8_t> Pack(const std::vector<Entry>& entries);

  // The atlas stored under this name; null (with the reason in error) when absent or not a list of names.
  std::shared_ptr<const engine::Atlas> LoadAtlas(const std::string& name, std::string* error = nullptr) const;
  // The bundle's main picture; null (with the reason in error) when it holds none.
  std::shared_ptr<const TextureAsset> MainTexture(const std::string& name, std::string* error = nullptr) const;
  // Every entry in file order.
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};
