// Colour tweens: the widget's colour, channel by channel.
#include "engine/TweenColor.h"

#include "engine/FieldReader.h"
#include "engine/Widget.h"

namespace engine {

void TweenColor::Apply(float factor) {
  auto* widget = GetComponent<Widget>();
  // Without a widget nothing is coloured, but the tween still runs and finishes.
  if (!widget) return;
  // Linear per channel, alpha included: from 0.2 to 0.6 at factor 0.5 gives 0.4.
  auto mix = [factor](float a, float b) { return a + (b - a) * factor; };
  widget->SetColor({mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)});
}

void TweenColor::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Tween::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("from", from);
  r.Read("to", to);
}

}  // namespace engine
