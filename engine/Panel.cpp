// Panels: shared alpha and the scrolling clip region.
#include "engine/Panel.h"

#include <algorithm>

#include "engine/FieldReader.h"

namespace engine {

// Keeps a panel's clip rectangle in local units as centre, size and offset, and builds the local
// and world rectangles from these on request. Negative sizes become zero on the way in, and only
// an offset that differs from the current one is announced through onClipMove.
void Panel::SetClipRegion(Vec2 center, Vec2 size) {
  clipCenter_ = center;
  clipSize_ = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
}

void Panel::SetClipOffset(Vec2 offset) {
  if (offset == clipOffset_) return;
  clipOffset_ = offset;
  onClipMove.Invoke(this);
}

Rect Panel::LocalClipRect() const {
  Vec2 c = clipCenter_ + clipOffset_;
  return {c.x - clipSize_.x * 0.5f, c.y - clipSize_.y * 0.5f, clipSize_.x, clipSize_.y};
}

Rect Panel::WorldClipRect() const {
  Rect local = LocalClipRect();
  Node* node = GetNode();
  if (!node) return local;
  Vec3 a = node->LocalToWorld({local.x, local.y, 0});
  Vec3 b = node->LocalToWorld({local.Right(), local.Top(), 0});
  // Sorting the corners keeps width and height non-negative when the node's scale mirrors an axis.
  float left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
  return {left, bottom, std::max(a.x, b.x) - left, std::max(a.y, b.y) - bottom};
}

void Panel::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("alpha", alpha_);
  r.Read("clipping", clipping_);
  Vec2 center = clipCenter_, size = clipSize_;
  r.Read("clipCenter", center);
  r.Read("clipSize", size);
  SetClipRegion(center, size);
  // Written straight to the field, so loading a template fires no onClipMove.
  r.Read("clipOffset", clipOffset_);
}

}  // namespace engine
