// Colliders: hit boxes in world units, limited by clipping panels.
#include "engine/Collider.h"

#include <algorithm>

#include "engine/FieldReader.h"
#include "engine/Panel.h"
#include "engine/UiEvents.h"
#include "engine/Widget.h"

namespace engine {

// Keeps a hit box in the node's local units and tests world points against it. Construction, by
// copy too, enters the collider in the UiEvents list and destruction takes it out. HitTest asks
// WorldRect first and then the clipping panels up the tree.
Collider::Collider() { UiEvents::AddCollider(this); }

Collider::Collider(const Collider& other) : Component(other), center_(other.center_), size_(other.size_) {
  UiEvents::AddCollider(this);
}

Collider::~Collider() { UiEvents::RemoveCollider(this); }

void Collider::SetBox(Vec2 center, Vec2 size) {
  center_ = center;
  size_ = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
}

Rect Collider::WorldRect() const {
  Node* node = GetNode();
  if (!node) return {};
  // Only a box with both sides zero takes the widget's rectangle; without a widget it stays a
  // point at the centre.
  if (size_.x == 0 && size_.y == 0) {
    if (auto* widget = node->GetComponent<Widget>()) return widget->WorldRect();
  }
  Vec3 a = node->LocalToWorld({center_.x - size_.x * 0.5f, center_.y - size_.y * 0.5f, 0});
  Vec3 b = node->LocalToWorld({center_.x + size_.x * 0.5f, center_.y + size_.y * 0.5f, 0});
  // A negative scale can swap the corners, so they are sorted again.
  float left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
  return {left, bottom, std::max(a.x, b.x) - left, std::max(a.y, b.y) - bottom};
}

bool Collider::HitTest(Vec2 worldPoint) const {
  if (!IsActiveAndEnabled() || !WorldRect().Contains(worldPoint)) return false;
  // Starts at the collider's own node, so a panel there clips it too.
  for (const Node* n = GetNode(); n; n = n->Parent()) {
    auto* panel = n->GetComponent<Panel>();
    if (panel && panel->Clipping() && !panel->WorldClipRect().Contains(worldPoint)) return false;
  }
  return true;
}

void Collider::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  Vec2 center = center_, size = size_;
  r.Read("center", center);
  r.Read("size", size);
  SetBox(center, size);
}

}  // namespace engine
