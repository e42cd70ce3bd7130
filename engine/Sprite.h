// A picture widget naming a sprite of an atlas; the window draws that sprite's picture (engine/Pictures.h).
#pragma once

#include <memory>
#include <string>

#include "engine/Atlas.h"
#include "engine/Widget.h"

namespace engine {

// Template keys: those of Widget and "atlas", "sprite". Without a sprite name it draws as a panel or
// button frame in its colour (see DrawFrame).
class Sprite : public Widget {
 public:
  ENGINE_COMPONENT(Sprite)

  // Name of the atlas ("" for none).
  const std::string& AtlasName() const { return atlasName_; }
  // Uses the atlas of this name (loaded through Atlas::Load when first asked for).
  void SetAtlasName(std::string name);
  // Uses an atlas object directly (e.g. one loaded from a downloaded bundle).
  void SetAtlas(std::shared_ptr<const Atlas> atlas);
  // The atlas in use, or nullptr.
  std::shared_ptr<const Atlas> GetAtlas() const;

  // Name of the sprite drawn ("" draws nothing).
  const std::string& SpriteName() const { return spriteName_; }
  void SetSpriteName(std::string name) { spriteName_ = std::move(name); }
  // Whether the sprite name is found in the atlas (false without an atlas).
  bool HasValidSprite() const;

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  std::string atlasName_;
  mutable std::shared_ptr<const Atlas> atlas_;
  std::string spriteName_;
};

}  // namespace engine
