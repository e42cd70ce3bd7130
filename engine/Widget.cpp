// Widgets' geometry and final colour: world rectangle, panel alphas and clipping.
#include "engine/Widget.h"

#include <algorithm>
#include <cmath>

#include "engine/FieldReader.h"
#include "engine/Panel.h"

namespace engine {
namespace {
// Derives where and how a widget appears by combining its own fields with its chain of parent
// nodes. The local rectangle is laid around the pivot, then two opposite corners go through the
// node's transform and are sorted, since a negative scale swaps them. Alpha and clipping are
// gathered by walking from the widget's node up to the root, and VisibleInClip compares the
// outcomes of WorldClip and WorldRect.
Rect FromCorners(Vec3 a, Vec3 b) {
  float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  float bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  return {left, bottom, right - left, top - bottom};
}
}  // namespace

Rect Widget::LocalRect() const {
  Vec2 s = Size();
  // A 200 x 100 widget with pivot (0, 1) gets {0, -100, 200, 100}: it hangs down and to the right
  // of the node's position.
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect Widget::WorldRect() const {
  Node* node = GetNode();
  Rect local = LocalRect();
  if (!node) return local;
  return FromCorners(node->LocalToWorld({local.x, local.y, 0}), node->LocalToWorld({local.Right(), local.Top(), 0}));
}

bool Widget::IsMirrored() const { return GetNode() && GetNode()->WorldScale().x < 0; }

float Widget::FinalAlpha() const {
  float a = alpha_ * color_.a;
  for (const Node* n = GetNode(); n; n = n->Parent())
    if (auto* panel = n->GetComponent<Panel>()) a *= panel->Alpha();
  return std::clamp(a, 0.0f, 1.0f);
}

Color Widget::FinalColor() const { return {color_.r, color_.g, color_.b, FinalAlpha()}; }

bool Widget::WorldClip(Rect& clip) const {
  bool clipped = false;
  for (const Node* n = GetNode(); n; n = n->Parent()) {
    auto* panel = n->GetComponent<Panel>();
    if (!panel || !panel->Clipping()) continue;
    Rect r = panel->WorldClipRect();
    // The first clipping panel found replaces whatever the caller passed in; later ones can only
    // shrink it.
    clip = clipped ? Rect::Intersect(clip, r) : r;
    clipped = true;
  }
  return clipped;
}

bool Widget::VisibleInClip() const {
  Rect clip;
  if (!WorldClip(clip)) return true;
  Rect overlap = Rect::Intersect(clip, WorldRect());
  return overlap.width > 0 && overlap.height > 0;
}

void Widget::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("size", size_);
  r.Read("pivot", pivot_);
  r.Read("color", color_);
  r.Read("alpha", alpha_);
}

}  // namespace engine
