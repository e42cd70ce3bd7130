// The kinds of file the download loader fetches, each with its folder and file extension on a file host.
#pragma once

#include <cstdint>
#include <string>

enum class ResourceFileKind : int32_t { UI = 0, XMLData = 1, JSONData = 2, Common = 3 };

// The folder and extension of a kind, both lower case: UI "assetbundles/ui/" and the bundle extension,
// XMLData "xml/" ".xml", JSONData "json/" ".json", Common neither.
class EnumResourceConfig {
 public:
  // The folder of the kind on a file host, ending with "/" (empty for Common).
  std::string Path;
  // The extension of the kind's files, with its dot (empty for Common).
  std::string Extension;

  // The folder and extension of a kind.
  static EnumResourceConfig Retrieve(ResourceFileKind kind);
  // Whether the kind's files are asset bundles (their extension is the bundle extension).
  static bool IsAssetBundle(ResourceFileKind kind);
};
