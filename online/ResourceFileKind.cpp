// The folder and extension of each download file kind.
#include "online/ResourceFileKind.h"

#include "online/AssetBundle.h"

// Maps each file kind to its folder and extension in one switch, and recognises asset bundles by
// the extension found there.
EnumResourceConfig EnumResourceConfig::Retrieve(ResourceFileKind kind) {
  switch (kind) {
    case ResourceFileKind::UI: return {"assetbundles/ui/", AssetBundle::kExtension};
    case ResourceFileKind::XMLData: return {"xml/", ".xml"};
    case ResourceFileKind::JSONData: return {"json/", ".json"};
    case ResourceFileKind::Common: break;
  }
  // Common ends here, as would a value outside the enum.
  return {};
}

bool EnumResourceConfig::IsAssetBundle(ResourceFileKind kind) {
  return Retrieve(kind).Extension == AssetBundle::kExtension;
}
