// Sprites: an atlas by name or object and a sprite name.
#include "engine/Sprite.h"

#include "engine/FieldReader.h"

namespace engine {

// Holds an atlas by name and loads it on demand: SetAtlasName drops the held object, and GetAtlas
// fetches the new one when it is next needed.
void Sprite::SetAtlasName(std::string name) {
  // An atlas object given through SetAtlas under this name is kept too, not reloaded.
  if (name == atlasName_ && atlas_) return;
  atlasName_ = std::move(name);
  atlas_.reset();
}

void Sprite::SetAtlas(std::shared_ptr<const Atlas> atlas) {
  // The name is read first, as the next line empties the pointer.
  atlasName_ = atlas ? atlas->Name() : std::string();
  atlas_ = std::move(atlas);
}

std::shared_ptr<const Atlas> Sprite::GetAtlas() const {
  // If the load gives null, the next call tries again.
  if (!atlas_ && !atlasName_.empty()) atlas_ = Atlas::Load(atlasName_);
  return atlas_;
}

bool Sprite::HasValidSprite() const {
  auto atlas = GetAtlas();
  return atlas && atlas->HasSprite(spriteName_);
}

void Sprite::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Widget::ReadFields(fields, where);
  FieldReader r(fields, where);
  std::string value;
  if (r.Read("atlas", value)) SetAtlasName(value);
  r.Read("sprite", spriteName_);
}

}  // namespace engine
