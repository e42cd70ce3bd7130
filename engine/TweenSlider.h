// A tween of the value of the Slider on the node.
#pragma once

#include "engine/Tween.h"
#include "engine/Vector.h"

namespace engine {

class TweenSlider : public Tween {
 public:
  ENGINE_COMPONENT(TweenSlider)

  float from = 0;
  float to = 1;

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 protected:
  void Apply(float factor) override;
};

}  // namespace engine
