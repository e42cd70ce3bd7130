// A tween of the alpha of the Widget on the node, or of its Panel when it has no widget.
#pragma once

#include "engine/Tween.h"
#include "engine/Vector.h"

namespace engine {

class TweenAlpha : public Tween {
 public:
  ENGINE_COMPONENT(TweenAlpha)

  float from = 0;
  float to = 1;

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 protected:
  void Apply(float factor) override;
};

}  // namespace engine
