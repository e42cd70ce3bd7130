// Scroll views: drag, spring and scroll value over a clipping panel.
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/Panel.h"
#include "engine/Time.h"
#include "engine/Widget.h"

namespace engine {
namespace {
// Scrolling comes down to one number, the offset from the start position, and ApplyOffset turns it
// into a node position plus an opposite clip shift, so the visible window stays put while the
// content moves. Drags, scroll values, resets and the spring all end in that call. Awake has to
// record the start position and clip offset first, because positions are computed from them.
// SpringTo only stores a target; Update then closes the distance frame by frame and snaps once
// less than half a unit is left.
constexpr float kSpringDone = 0.5f;
float SafeDiv(float v, float s) { return s == 0 ? 0.0f : v / s; }
}  // namespace

Panel* ScrollView::GetPanel() const { return GetComponent<Panel>(); }

void ScrollView::Awake() {
  // A second call must not take an already scrolled position for the start.
  if (startKnown_) return;
  startKnown_ = true;
  startPosition_ = GetNode()->LocalPosition();
  if (auto* panel = GetPanel()) startClipOffset_ = panel->ClipOffset();
}

// Moving the node up reveals content below, moving it left reveals content to the right, hence the
// opposite signs: offset 30 gives start y + 30 or start x - 30.
Vec3 ScrollView::PositionForOffset(float offset) const {
  Vec3 p = startPosition_;
  if (movement_ == ScrollMovement::Vertical)
    p.y += offset;
  else
    p.x -= offset;
  return p;
}

void ScrollView::ApplyOffset(float offset) {
  Node* node = GetNode();
  if (!node) return;
  offset_ = offset;
  Vec3 p = PositionForOffset(offset);
  node->SetLocalPosition(p);
  if (auto* panel = GetPanel()) {
    Vec3 scale = node->LocalScale();
    // The clip offset is in the node's own units, so the shift is divided by its scale: moving up
    // 30 at scale 2 lowers the clip by 15. A zero scale leaves the clip at its start.
    panel->SetClipOffset({startClipOffset_.x - SafeDiv(p.x - startPosition_.x, scale.x),
                          startClipOffset_.y - SafeDiv(p.y - startPosition_.y, scale.y)});
  }
  onMove.Invoke(this);
}

float ScrollView::ScrollExtent() const {
  Node* node = GetNode();
  Panel* panel = GetPanel();
  if (!node || !panel) return 0;
  bool any = false;
  float left = 0, right = 0, bottom = 0, top = 0;
  for (auto& child : node->Children()) {
    if (!child->ActiveSelf()) continue;
    for (Widget* w : child->GetComponentsInChildren<Widget>(false)) {
      Rect r = w->WorldRect();
      // A negative scale swaps the corners, so min and max put them back in order.
      Vec3 a = node->WorldToLocal({r.x, r.y, 0}), b = node->WorldToLocal({r.Right(), r.Top(), 0});
      float l = std::min(a.x, b.x), rt = std::max(a.x, b.x), bt = std::min(a.y, b.y), tp = std::max(a.y, b.y);
      if (!any) {
        left = l, right = rt, bottom = bt, top = tp;
        any = true;
      } else {
        left = std::min(left, l), right = std::max(right, rt), bottom = std::min(bottom, bt), top = std::max(top, tp);
      }
    }
  }
  if (!any) return 0;
  // The bounds above are local to the node and do not change as it moves, so the clip is taken at
  // its start offset too. With centre y 0, height 400 and the lowest widget edge at -500, the
  // extent is -200 + 500 = 300.
  Vec2 c = panel->ClipCenter() + startClipOffset_;
  Vec2 s = panel->ClipSize();
  if (movement_ == ScrollMovement::Vertical) return std::max(0.0f, (c.y - s.y * 0.5f) - bottom);
  return std::max(0.0f, right - (c.x + s.x * 0.5f));
}

float ScrollView::ScrollValue() const {
  float extent = ScrollExtent();
  // The clamp matters because a spring target may lie beyond either end.
  return extent > 0 ? std::clamp(offset_ / extent, 0.0f, 1.0f) : 0.0f;
}

void ScrollView::SetScrollValue(float value) {
  if (!std::isfinite(value)) value = 0;
  springing_ = false;
  ApplyOffset(std::clamp(value, 0.0f, 1.0f) * ScrollExtent());
}

void ScrollView::ResetPosition() {
  springing_ = false;
  springFinished_ = nullptr;
  ApplyOffset(0);
}

void ScrollView::SpringTo(Vec3 localPosition, float strength, std::function<void()> onFinished) {
  springing_ = true;
  springTarget_ = localPosition;
  // At strength 0 the spring would never move, and below 0 it would run away from its target.
  springStrength_ = strength > 0 ? strength : 8;
  springFinished_ = std::move(onFinished);
}

void ScrollView::DragBy(Vec2 worldDelta) {
  Node* node = GetNode();
  if (!dragEnabled_ || !node) return;
  springing_ = false;
  // Local positions are measured in the parent's units: a world movement of 10 under a parent
  // scale of 2 scrolls by 5.
  Vec3 parentScale = node->Parent() ? node->Parent()->WorldScale() : Vec3{1, 1, 1};
  float along = movement_ == ScrollMovement::Vertical ? SafeDiv(worldDelta.y, parentScale.y)
                                                      : -SafeDiv(worldDelta.x, parentScale.x);
  ApplyOffset(std::clamp(offset_ + along, 0.0f, ScrollExtent()));
}

void ScrollView::Update() {
  if (!springing_) return;
  Node* node = GetNode();
  Vec3 p = node->LocalPosition();
  // The exponential makes the motion independent of frame rate: at strength 8, one step of 0.1 s
  // covers about 55% of the way, and two steps of 0.05 s cover the same.
  float t = 1.0f - std::exp(-springStrength_ * Time::DeltaTime());
  p = p + (springTarget_ - p) * t;
  bool done = (springTarget_ - p).Length() < kSpringDone;
  if (done) p = springTarget_;
  float offset = movement_ == ScrollMovement::Vertical ? p.y - startPosition_.y : startPosition_.x - p.x;
  ApplyOffset(offset);
  // The spring may move across the axis too; keep the node exactly where it was sent.
  node->SetLocalPosition(p);
  if (!done) return;
  springing_ = false;
  // Moved out and cleared before the call, so the callback can start another spring without losing
  // that spring's own callback.
  auto finished = std::move(springFinished_);
  springFinished_ = nullptr;
  if (finished) finished();
}

void ScrollView::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("dragEnabled", dragEnabled_);
  std::string movement;
  if (r.Read("movement", movement)) {
    // An unknown word is logged and leaves the movement as it was.
    if (movement == "vertical")
      movement_ = ScrollMovement::Vertical;
    else if (movement == "horizontal")
      movement_ = ScrollMovement::Horizontal;
    else
      Log::Error(where + ": field \"movement\" must be \"vertical\" or \"horizontal\"");
  }
}

}  // namespace engine
