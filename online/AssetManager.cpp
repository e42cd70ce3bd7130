// Atlas and texture loading with caches, bundle downloads and their unpacking into the persistent data folder.
#include "online/AssetManager.h"

#include <utility>

#include "engine/DataFolder.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Lzma.h"
#include "engine/Resources.h"
#include "engine/Templates.h"
#include "engine/Texture.h"
#include "online/AssetBundle.h"
#include "online/CorutineInstance.h"

namespace {

// Serves atlases and textures from name-keyed maps, filling them from built-in resources or from
// bundle files in the data folder. A miss on a bundle name goes through FromBundle, which opens
// the stored file and takes one asset out, or starts a new download when the file does not give
// it. A download is a routine: the reply goes to a buffer file, DecompressFileLZMA decodes and
// checks it, and only then does it become the bundle. Loads return at once with what is on disk,
// so a bundle still on its way is found by a later call.
constexpr const char* kBundleFolder = "AssetBundles";
constexpr const char* kBufferFolder = "AssetBundles/Temp";
constexpr const char* kMissing = "沒有圖片資源 ";
constexpr size_t kMaxBundleNameLength = 64;
// The LZMA header is one properties byte, four bytes of dictionary size and eight bytes of
// unpacked size: 1 + 4 + 8 = 13.
constexpr size_t kLzmaHeaderSize = 13;
constexpr int32_t kFirstBundleGroup = 100;
constexpr int32_t kEndBundleGroup = 200;

bool CheckedName(const std::string& name) {
  if (AssetManager::IsBundleName(name)) return true;
  engine::Log::Error("not a bundle name, ignored: \"" + name + "\"");
  return false;
}

// Takes one asset out of the downloaded bundle of a name: nothing (logged) when the bundle is missing; a bundle
// that does not give the asset is logged and fetched again.
template <class Asset, class Take, class FetchAgain>
std::shared_ptr<const Asset> FromBundle(const std::string& name, Take take, FetchAgain fetchAgain) {
  // The name is checked before BundlePath sees it, so a name holding "/" or "." never forms a
  // path.
  if (!CheckedName(name)) return nullptr;
  const std::string path = AssetManager::BundlePath(name);
  if (!engine::DataFolder::Exists(path)) {
    engine::Log::Warning(kMissing + name);
    return nullptr;
  }
  std::string error;
  // Open and take share one error string, so whichever of them fails leaves its reason for the
  // warning below.
  std::optional<AssetBundle> bundle = AssetBundle::Open(path, &error);
  std::shared_ptr<const Asset> asset = bundle ? take(*bundle, &error) : nullptr;
  if (asset == nullptr) {
    engine::Log::Warning(error + "  " + kMissing + name + " 重載");
    // This only starts the download; the current call still returns null, and the replaced file is
    // read by a later call.
    fetchAgain();
  }
  return asset;
}

}  // namespace

AssetManager* AssetManager::Inst = nullptr;

AssetManager::~AssetManager() {
  // The comparison keeps a manager that is no longer the published one from clearing its
  // successor's pointer.
  if (Inst == this) Inst = nullptr;
}

void AssetManager::Awake() {
  Inst = this;
  engine::Log::Info("Asset Manager Enabled");
  _ItemIconAtlas = LoadAtlasAsset("ItemIcon_Atlas");
  // The result is dropped because the call is made for its effect: it fills _AtlasAsset, or starts
  // a new download when the stored bundle is damaged.
  LoadAtlasAssetbundle("MonsterIcon_Atlas");
  TextureAssetChache.clear();
}

AssetManager::AtlasPtr AssetManager::LoadAtlasAsset(const std::string& sName) {
  auto found = _AtlasAsset.find(sName);
  // Tests whether the key is there, not the pointer, so a cached null is a hit too and a missing
  // atlas is not looked up again.
  if (found != _AtlasAsset.end()) return found->second;
  AtlasPtr atlas = engine::Atlas::Load(sName);
  _AtlasAsset[sName] = atlas;
  return atlas;
}

AssetManager::AtlasPtr AssetManager::LoadAtlasAssetbundle(const std::string& sName) {
  auto found = _AtlasAsset.find(sName);
  if (found != _AtlasAsset.end()) return found->second;
  AtlasPtr atlas = FromBundle<engine::Atlas>(
      sName, [&sName](const AssetBundle& bundle, std::string* error) { return bundle.LoadAtlas(sName, error); },
      [this, &sName] { DownLoadCardBundle(nullptr, sName, ""); });
  // A null is not cached, unlike in LoadAtlasAsset; otherwise the bundle fetched in the meantime
  // would never be picked up.
  if (atlas != nullptr) _AtlasAsset[sName] = atlas;
  return atlas;
}

AssetManager::AtlasPtr AssetManager::LoadNPCAtlas(int32_t atlasGroup) {
  // Group 150 becomes the bundle "mon_Atlas_150", while group 200 becomes the built-in
  // "Monsters/mon_Atlas_200". The folder prefix also keeps the two kinds apart in the shared
  // _AtlasAsset map.
  if (atlasGroup >= kFirstBundleGroup && atlasGroup < kEndBundleGroup) {
    return LoadAtlasAssetbundle("mon_Atlas_" + std::to_string(atlasGroup));
  }
  return LoadAtlasAsset("Monsters/mon_Atlas_" + std::to_string(atlasGroup));
}

AssetManager::TexturePtr AssetManager::LoadTextureAsset(const std::string& path) {
  auto found = _TextureAsset.find(path);
  if (found != _TextureAsset.end()) return found->second;
  TexturePtr texture;
  if (engine::Resources::Exists(path)) {
    texture = TextureAsset::BuiltIn(path);
  } else {
    engine::Log::Warning("no built-in texture " + path);
  }
  // Stored even when null, so the warning for a missing path appears once and not on every
  // request.
  _TextureAsset[path] = texture;
  return texture;
}

AssetManager::TexturePtr AssetManager::LoadTextureAssetBubdle(const std::string& assetName) {
  auto found = TextureAssetChache.find(assetName);
  if (found != TextureAssetChache.end()) return found->second;
  TexturePtr texture = FromBundle<TextureAsset>(
      assetName,
      [&assetName](const AssetBundle& bundle, std::string* error) { return bundle.MainTexture(assetName, error); },
      [this, &assetName] { DownLoadCardBundle(nullptr, assetName, "Card/"); });
  if (texture != nullptr) TextureAssetChache[assetName] = texture;
  return texture;
}

// Takes the first source that applies: the cached picture, the bundle on disk, or a download. With
// a null widget a missing bundle is still fetched, which makes the call a way to load ahead.
void AssetManager::LoadCardTexture(engine::Texture* widget, const std::string& assetName) {
  auto found = TextureAssetChache.find(assetName);
  if (found != TextureAssetChache.end()) {
    if (widget != nullptr && found->second != nullptr) found->second->ShowOn(*widget);
    return;
  }
  if (!CheckedName(assetName)) return;
  if (!engine::DataFolder::Exists(BundlePath(assetName))) {
    DownLoadCardBundle(widget, assetName, "Card/");
    return;
  }
  // With the file already on disk and no widget to show it on, there is no reason to decode the
  // picture.
  if (widget == nullptr) return;
  if (TexturePtr texture = LoadTextureAssetBubdle(assetName)) texture->ShowOn(*widget);
}

void AssetManager::DownLoadCardBundle(engine::Texture* widget, const std::string& assetName, const std::string& cc) {
  if (!CheckedName(assetName)) return;
  if (widget != nullptr) widget->SetPicture("", nullptr);
  engine::DataFolder::CreateDirectory(kBufferFolder);
  engine::DataFolder::CreateDirectory(kBundleFolder);
  // For a card named "c_01" the address is the server's bundle folder followed by
  // "Card/c_01.bundle".
  std::shared_ptr<engine::HttpRequest> request =
      engine::Http::Get(GetAssetBundleWWWPath() + cc + assetName + AssetBundle::kExtension);
  StartRoutine(DownloadRoutine(assetName, request));
  // Both routines wake in the step where the request completes, in start order: the unpack runs first.
  if (widget != nullptr) widget->StartRoutine(ShowWhenFinished(widget, assetName, request));
}

// Name and request are taken by value because the routine outlives its caller's frame; the
// callers' lambdas hold the name only by reference.
engine::Routine AssetManager::DownloadRoutine(std::string assetName, std::shared_ptr<engine::HttpRequest> request) {
  co_await engine::Wait(request);
  if (!request->Error().empty()) {
    engine::Log::Warning("bundle " + assetName + " download failed: " + request->Error());
  } else {
    const std::string buffer = BufferPath(assetName);
    if (engine::DataFolder::Write(buffer, std::span<const uint8_t>(request->Bytes()))) {
      // The result needs no check here: a failed unpack logs its own reason and leaves the old
      // bundle, and the buffer is deleted either way.
      DecompressFileLZMA(buffer, BundlePath(assetName));
      engine::DataFolder::Delete(buffer);
    }
  }
}

engine::Routine AssetManager::ShowWhenFinished(engine::Texture* widget, std::string assetName,
                                               std::shared_ptr<engine::HttpRequest> request) {
  co_await engine::Wait(request);
  // The manager may have gone during the wait. This routine belongs to the widget, so it has to
  // ask for the current manager again.
  if (Inst == nullptr) co_return;
  if (TexturePtr texture = Inst->LoadTextureAssetBubdle(assetName)) texture->ShowOn(*widget);
}

bool AssetManager::DecompressFileLZMA(const std::string& inFile, const std::string& outFile) {
  std::optional<std::vector<uint8_t>> packed = engine::DataFolder::ReadBytes(inFile);
  if (!packed) {
    engine::Log::Error("DecompressFileLZMA: cannot read " + inFile);
    return false;
  }
  // Besides refusing a cut-off file, this keeps the loop below, which reads bytes 5 to 12, inside
  // the buffer.
  if (packed->size() < kLzmaHeaderSize) {
    engine::Log::Error("DecompressFileLZMA: " + inFile + " is too short for an LZMA header");
    return false;
  }
  std::string error;
  // A header that declares nothing unpacks to nothing, even with no stream after it.
  bool empty = packed->size() == kLzmaHeaderSize;
  // Bytes 5 to 12 hold the declared unpacked size. A 13-byte file with all eight at zero counts as
  // empty; one non-zero byte among them, or a 14th byte, sends the file to the decoder.
  for (size_t i = 5; i < kLzmaHeaderSize && empty; ++i) empty = (*packed)[i] == 0;
  std::optional<std::vector<uint8_t>> plain =
      empty ? std::vector<uint8_t>{} : engine::Lzma::Decode(*packed, kMaxBundleSize, &error);
  if (!plain) {
    engine::Log::Error("DecompressFileLZMA: " + inFile + ": " + error);
    return false;
  }
  // An empty file is the form of an empty bundle; anything else must read as one before it replaces the old file.
  if (!plain->empty() && !AssetBundle::Parse(*plain, &error)) {
    engine::Log::Error("DecompressFileLZMA: " + inFile + ": " + error);
    return false;
  }
  // DataFolder writes by temporary file and rename, so the old bundle stays whole until the new one is complete.
  if (!engine::DataFolder::Write(outFile, std::span<const uint8_t>(*plain))) {
    engine::Log::Error("DecompressFileLZMA: cannot write " + outFile);
    return false;
  }
  return true;
}

std::string AssetManager::GetAssetBundleWWWPath() { return CorutineInstance::Server() + "AssetBundlesLZMA_Android/"; }

std::string AssetManager::BundlePath(const std::string& name) {
  return std::string(kBundleFolder) + "/" + name + AssetBundle::kExtension;
}

std::string AssetManager::BufferPath(const std::string& name) {
  return std::string(kBufferFolder) + "/" + name + AssetBundle::kExtension;
}

// Compares against explicit ASCII ranges, so the result does not depend on the locale and bytes of
// multi-byte UTF-8 characters are refused. "mon_Atlas_100" passes; "Monsters/mon_Atlas_1" fails at
// the slash.
bool AssetManager::IsBundleName(std::string_view name) {
  if (name.empty() || name.size() > kMaxBundleNameLength) return false;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

void AssetManager::Register() { engine::Templates::RegisterComponent<AssetManager>("AssetManager"); }
