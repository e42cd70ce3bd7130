// Alpha tweens: a widget's alpha, or a panel's when the node has no widget.
#include "engine/TweenAlpha.h"

#include "engine/FieldReader.h"
#include "engine/Panel.h"
#include "engine/Widget.h"

namespace engine {

void TweenAlpha::Apply(float factor) {
  float value = from + (to - from) * factor;
  if (auto* widget = GetComponent<Widget>())
    widget->SetAlpha(value);
  else if (auto* panel = GetComponent<Panel>())
    panel->SetAlpha(value);
}

void TweenAlpha::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Tween::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("from", from);
  r.Read("to", to);
}

}  // namespace engine
