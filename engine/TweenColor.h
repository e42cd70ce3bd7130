// A tween of the colour of the Widget on the node.
#pragma once

#include "engine/Tween.h"
#include "engine/Vector.h"

namespace engine {

class TweenColor : public Tween {
 public:
  ENGINE_COMPONENT(TweenColor)

  Color from = {};
  Color to = {};

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 protected:
  void Apply(float factor) override;
};

}  // namespace engine
