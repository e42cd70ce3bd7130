// A tween of the local scale of the node.
#pragma once

#include "engine/Tween.h"
#include "engine/Vector.h"

namespace engine {

class TweenScale : public Tween {
 public:
  ENGINE_COMPONENT(TweenScale)

  Vec3 from = {1, 1, 1};
  Vec3 to = {1, 1, 1};

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 protected:
  void Apply(float factor) override;
};

}  // namespace engine
