// Sprite atlases and textures for the screens, from the built-in resources and from downloaded LZMA bundles, cached by name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Atlas.h"
#include "engine/Component.h"
#include "engine/HttpRequest.h"
#include "engine/Routine.h"
#include "online/TextureAsset.h"

namespace engine {
class Texture;
}

// Bundle paths are relative to the persistent data folder: "AssetBundles/<name>.bundle", downloads
// first land in "AssetBundles/Temp/<name>.bundle". Only plain bundle names (letters, digits, "_", "-")
// are ever turned into a path or an address.
class AssetManager : public engine::Component {
 public:
  ENGINE_COMPONENT(AssetManager)
  using AtlasPtr = std::shared_ptr<const engine::Atlas>;
  using TexturePtr = std::shared_ptr<const TextureAsset>;

  // The largest unpacked bundle accepted; a bundle declaring more is refused before anything is written.
  static constexpr uint64_t kMaxBundleSize = 64ull * 1024 * 1024;

  // The one asset manager, set when it wakes.
  static AssetManager* Inst;
  ~AssetManager() override;

  // Publishes the manager, loads the item icons and the monster icon bundle.
  void Awake() override;

  // Built-in textures by resource path (a missing one cached as null).
  std::map<std::string, TexturePtr> _TextureAsset;
  // Atlases by name, built-in and from bundles alike (a missing built-in one cached as null).
  std::map<std::string, AtlasPtr> _AtlasAsset;
  // Bundle textures by bundle name.
  std::map<std::string, TexturePtr> TextureAssetChache;
  // Gacha pictures by file name, filled by CorutineInstance.LoadTextureFromServer.
  std::map<std::string, TexturePtr> GachaTexture;
  // The built-in item icon atlas "ItemIcon_Atlas".
  AtlasPtr _ItemIconAtlas;

  // The built-in atlas "Atlas/" + sName, cached (null when missing).
  AtlasPtr LoadAtlasAsset(const std::string& sName);
  // The atlas of the bundle sName, cached; null when the bundle is missing, and a re-download when it fails to load.
  AtlasPtr LoadAtlasAssetbundle(const std::string& sName);
  // The monster atlas of a group: groups 100..199 from bundles, the rest built in.
  AtlasPtr LoadNPCAtlas(int32_t atlasGroup);
  // The built-in texture at path, cached (null when missing).
  TexturePtr LoadTextureAsset(const std::string& path);
  // The main texture of the bundle assetName, cached; null when missing, and a re-download from "Card/" when it fails to load.
  TexturePtr LoadTextureAssetBubdle(const std::string& assetName);
  // Puts a card texture on the widget (may be null), downloading its bundle first when it is missing.
  void LoadCardTexture(engine::Texture* widget, const std::string& assetName);
  // Downloads the bundle from the server's bundle folder + cc ("" or "Card/"), unpacks it and then shows it on the widget.
  void DownLoadCardBundle(engine::Texture* widget, const std::string& assetName, const std::string& cc);

  // Unpacks an LZMA bundle file into outFile (both under the persistent data folder); false (logged, outFile
  // untouched) when the input is short, declares more than kMaxBundleSize, is damaged or does not hold a bundle.
  static bool DecompressFileLZMA(const std::string& inFile, const std::string& outFile);
  // The server's bundle folder: CorutineInstance.Server + "AssetBundlesLZMA_Android/".
  static std::string GetAssetBundleWWWPath();
  // The unpacked bundle file of a name.
  static std::string BundlePath(const std::string& name);
  // The download buffer file of a name.
  static std::string BufferPath(const std::string& name);
  // Whether a name is a plain bundle name: 1..64 letters, digits, "_" or "-".
  static bool IsBundleName(std::string_view name);

  // Makes the class known to templates.
  static void Register();

 private:
  engine::Routine DownloadRoutine(std::string assetName, std::shared_ptr<engine::HttpRequest> request);
  // Runs on the widget, so that a widget destroyed before the download ends is never touched.
  static engine::Routine ShowWhenFinished(engine::Texture* widget, std::string assetName,
                                          std::shared_ptr<engine::HttpRequest> request);
};
