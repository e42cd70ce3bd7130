// Reading and writing the asset-bundle archive, with every length checked against what is left.
#include "online/AssetBundle.h"

#include <nlohmann/json.hpp>

#include "engine/DataFolder.h"

namespace {

// Converts between a flat byte archive and a list of named entries, then builds atlases and
// pictures from those entries. Open reads the file and hands its bytes to Parse, which walks them
// once with Reader and gives back either a whole bundle or nothing. Pack writes the same layout,
// so a change to the field order or widths must be made in both. Failures return an empty result
// and put a text in error when the caller passed one.
constexpr char kMagic[4] = {'Q', 'M', 'B', '1'};
// A bundle holds one atlas or one picture; a count beyond this is damage, not content.
constexpr uint32_t kMaxEntries = 4096;

// A forward cursor over bytes it does not own; the spans it hands out are views that last only as
// long as the source buffer.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Take(size_t count, std::span<const uint8_t>& out) {
    // at_ never passes the end, so this subtraction cannot wrap, whereas at_ + count could
    // overflow for a huge count. A refused Take leaves the position unchanged.
    if (bytes_.size() - at_ < count) return false;
    out = bytes_.subspan(at_, count);
    at_ += count;
    return true;
  }
  template <class T>
  bool Number(T& value) {
    std::span<const uint8_t> raw;
    if (!Take(sizeof(T), raw)) return false;
    value = 0;
    // The lowest byte comes first on every platform: the bytes 01 02 read as 1 + 2 x 256 = 513.
    // PutNumber writes the same order.
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(raw[i]) << (8 * i));
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

template <class T>
void PutNumber(std::vector<uint8_t>& out, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

}  // namespace

std::optional<AssetBundle> AssetBundle::Parse(std::span<const uint8_t> bytes, std::string* error) {
  Reader reader(bytes);
  std::span<const uint8_t> magic;
  if (!reader.Take(sizeof(kMagic), magic) || !std::equal(magic.begin(), magic.end(), kMagic)) {
    Fail(error, "not an asset bundle");
    return std::nullopt;
  }
  uint32_t count = 0;
  // The limit is checked before reserve, so a damaged count cannot ask for a huge allocation.
  if (!reader.Number(count) || count > kMaxEntries) {
    Fail(error, "asset bundle entry count damaged");
    return std::nullopt;
  }
  AssetBundle bundle;
  bundle.entries_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t kind = 0;
    uint16_t nameLength = 0;
    uint32_t dataLength = 0;
    std::span<const uint8_t> name;
    std::span<const uint8_t> data;
    if (!reader.Number(kind) || !reader.Number(nameLength) || !reader.Take(nameLength, name) ||
        !reader.Number(dataLength) || !reader.Take(dataLength, data)) {
      Fail(error, "asset bundle entry " + std::to_string(i) + " truncated");
      return std::nullopt;
    }
    // The kind is checked while still a plain number, so each stored entry holds one of the two
    // kinds the loaders look for.
    if (kind != static_cast<uint8_t>(Kind::Atlas) && kind != static_cast<uint8_t>(Kind::Texture)) {
      Fail(error, "asset bundle entry " + std::to_string(i) + " of unknown kind " + std::to_string(kind));
      return std::nullopt;
    }
    // Name and data are copied out of the input, so the bundle outlives it; Open relies on this,
    // as its byte buffer ends with the call.
    bundle.entries_.push_back(
        {static_cast<Kind>(kind), std::string(name.begin(), name.end()), std::vector<uint8_t>(data.begin(), data.end())});
  }
  if (!reader.AtEnd()) {
    Fail(error, "asset bundle has bytes after its last entry");
    return std::nullopt;
  }
  return bundle;
}

std::optional<AssetBundle> AssetBundle::Open(const std::string& dataPath, std::string* error) {
  std::optional<std::vector<uint8_t>> bytes = engine::DataFolder::ReadBytes(dataPath);
  if (!bytes) {
    Fail(error, "cannot read " + dataPath);
    return std::nullopt;
  }
  return Parse(*bytes, error);
}

// One entry named "a" with 3 data bytes takes 19 bytes: 4 magic, 4 count, 1 kind, 2 name length, 1
// name, 4 data length and 3 data.
std::vector<uint8_t> AssetBundle::Pack(const std::vector<Entry>& entries) {
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  PutNumber(out, static_cast<uint32_t>(entries.size()));
  for (const Entry& entry : entries) {
    out.push_back(static_cast<uint8_t>(entry.kind));
    PutNumber(out, static_cast<uint16_t>(entry.name.size()));
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    PutNumber(out, static_cast<uint32_t>(entry.data.size()));
    out.insert(out.end(), entry.data.begin(), entry.data.end());
  }
  return out;
}

std::shared_ptr<const engine::Atlas> AssetBundle::LoadAtlas(const std::string& name, std::string* error) const {
  for (const Entry& entry : entries_) {
    if (entry.kind != Kind::Atlas || entry.name != name) continue;
    // With exceptions turned off, broken JSON yields a discarded value, which is not an array and
    // so ends in the same error as a wrong type. An empty list is accepted and makes an atlas
    // without sprites.
    nlohmann::json list = nlohmann::json::parse(entry.data.begin(), entry.data.end(), nullptr, false);
    if (!list.is_array()) {
      Fail(error, "atlas " + name + " is not a list of sprite names");
      return nullptr;
    }
    std::vector<std::string> sprites;
    for (const nlohmann::json& sprite : list) {
      if (!sprite.is_string()) {
        Fail(error, "atlas " + name + " holds a sprite name that is not text");
        return nullptr;
      }
      sprites.push_back(sprite.get<std::string>());
    }
    return std::make_shared<const engine::Atlas>(name, std::move(sprites));
  }
  Fail(error, "no atlas " + name + " in the bundle");
  return nullptr;
}

// The first picture entry is taken whatever its own name; the name argument only labels the
// texture and the error text.
std::shared_ptr<const TextureAsset> AssetBundle::MainTexture(const std::string& name, std::string* error) const {
  for (const Entry& entry : entries_) {
    if (entry.kind == Kind::Texture) return TextureAsset::FromBytes(name, entry.data);
  }
  Fail(error, "no picture in the bundle " + name);
  return nullptr;
}
