// A widget showing a whole picture: a built-in one by path, or one handed over as encoded bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Widget.h"

namespace engine {

// Template keys: those of Widget and "texture".
class Texture : public Widget {
 public:
  ENGINE_COMPONENT(Texture)

  // Resource path or name of the picture ("" shows nothing).
  const std::string& TextureName() const { return textureName_; }
  void SetTextureName(std::string name) { textureName_ = std::move(name); }
  // Encoded picture bytes (e.g. a downloaded banner), or nullptr when the picture is named only.
  std::shared_ptr<const std::vector<uint8_t>> Pixels() const { return pixels_; }
  // Shows a picture from encoded bytes under a name.
  void SetPicture(std::string name, std::shared_ptr<const std::vector<uint8_t>> bytes);
  // Whether anything is set to be shown.
  bool HasPicture() const { return !textureName_.empty() || pixels_; }

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  std::string textureName_;
  std::shared_ptr<const std::vector<uint8_t>> pixels_;
};

}  // namespace engine
