// Sliders: a value 0..1 shown by the width of a foreground widget.
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/FieldReader.h"
#include "engine/Widget.h"

namespace engine {

// Keeps a value from 0 to 1 and shows it as a share of the foreground's full width. That width
// must be measured before UpdateForeground shrinks the widget, so Awake takes it only while
// fullWidth_ is negative, which means not yet measured. Drags go through SetValue, which clamps,
// redraws and then notifies, while ReadFields only stores the clamped value.
void Slider::Awake() {
  Node* fg = foregroundPath_.empty() ? nullptr : Find(foregroundPath_);
  Widget* widget = fg ? fg->GetComponent<Widget>() : nullptr;
  if (widget && fullWidth_ < 0) fullWidth_ = widget->Size().x;
  UpdateForeground();
}

void Slider::SetForegroundPath(std::string path) {
  foregroundPath_ = std::move(path);
  fullWidth_ = -1;
  if (GetNode() && GetNode()->ActiveInHierarchy()) Awake();
}

void Slider::SetValue(float value) {
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, 0.0f, 1.0f);
  // Stops here so that a listener setting the same value again causes no endless round of calls.
  if (value == value_) return;
  value_ = value;
  UpdateForeground();
  onChange.Invoke(value_);
}

void Slider::UpdateForeground() {
  if (fullWidth_ < 0 || foregroundPath_.empty()) return;
  Node* fg = Find(foregroundPath_);
  Widget* widget = fg ? fg->GetComponent<Widget>() : nullptr;
  if (!widget) return;
  Vec2 size = widget->Size();
  widget->SetSize({fullWidth_ * value_, size.y});
}

void Slider::DragTo(Vec2 worldPoint) {
  if (!interactive_) return;
  auto* collider = GetComponent<Collider>();
  if (!collider) return;
  Rect r = collider->WorldRect();
  if (r.width <= 0) return;
  // With the collider's left edge at 100 and a width of 200, a point at x 150 gives 0.25; points
  // outside are clamped by SetValue.
  SetValue((worldPoint.x - r.x) / r.width);
}

void Slider::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  float value = value_;
  if (r.Read("value", value)) value_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  r.Read("interactive", interactive_);
  r.Read("foreground", foregroundPath_);
}

}  // namespace engine
