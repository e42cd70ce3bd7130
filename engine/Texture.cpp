// Textures: a picture by name or by encoded bytes.
#include "engine/Texture.h"

#include "engine/FieldReader.h"

namespace engine {

void Texture::SetPicture(std::string name, std::shared_ptr<const std::vector<uint8_t>> bytes) {
  textureName_ = std::move(name);
  pixels_ = std::move(bytes);
}

void Texture::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Widget::ReadFields(fields, where);
  FieldReader(fields, where).Read("texture", textureName_);
}

}  // namespace engine
