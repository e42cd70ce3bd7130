// Slider tweens: the value of the slider on the node.
#include "engine/TweenSlider.h"

#include "engine/FieldReader.h"
#include "engine/Slider.h"

namespace engine {

void TweenSlider::Apply(float factor) {
  if (auto* slider = GetComponent<Slider>()) slider->SetValue(from + (to - from) * factor);
}

void TweenSlider::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Tween::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("from", from);
  r.Read("to", to);
}

}  // namespace engine
