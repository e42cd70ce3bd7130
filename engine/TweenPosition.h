// A tween of the local position of the node.
#pragma once

#include "engine/Tween.h"
#include "engine/Vector.h"

namespace engine {

class TweenPosition : public Tween {
 public:
  ENGINE_COMPONENT(TweenPosition)

  Vec3 from = {};
  Vec3 to = {};

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 protected:
  void Apply(float factor) override;
};

}  // namespace engine
