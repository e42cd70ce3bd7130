// Collects the draw items of the active tree in draw order.
#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/UiCamera.h"

namespace engine {
namespace {

// Walks the tree depth first and turns each enabled widget that can show into a DrawItem. Clipping
// is tested in world units, and only then are the rectangles converted to screen pixels. The kind
// is settled before the frame, because only filled rectangles get one.
DrawKind KindOf(const Widget& widget) {
  if (auto* sprite = dynamic_cast<const Sprite*>(&widget)) return sprite->SpriteName().empty() ? DrawKind::FilledRect : DrawKind::Sprite;
  if (dynamic_cast<const Texture*>(&widget)) return DrawKind::Texture;
  if (dynamic_cast<const Label*>(&widget)) return DrawKind::Label;
  return DrawKind::FilledRect;
}

// A rectangle this thin (virtual pixels) is a line or a bar's thumb, and one covering the whole screen is
// a mask or a backdrop: neither gets a frame.
constexpr float kThinnestFrame = 16;

// The tests run in order: a 200 by 10 bar is Flat even inside a button, while a 200 by 40 box is
// Button when its node or parent has one, else Panel.
DrawFrame FrameOf(const Node& node, const Rect& screen) {
  if (std::min(screen.width, screen.height) < kThinnestFrame) return DrawFrame::Flat;
  if (screen.x <= 0 && screen.y <= 0 && screen.Right() >= UiCamera::kScreenWidth && screen.Top() >= UiCamera::kScreenHeight)
    return DrawFrame::Flat;
  const Node* parent = node.Parent();
  if (node.GetComponent<Button>() || (parent && parent->GetComponent<Button>())) return DrawFrame::Button;
  return DrawFrame::Panel;
}

void Collect(const Node& node, std::vector<DrawItem>& out) {
  for (auto& c : node.Components()) {
    auto* widget = dynamic_cast<const Widget*>(c.get());
    if (!widget || !widget->Enabled()) continue;
    DrawItem item;
    item.color = widget->FinalColor();
    if (item.color.a <= 0) continue;
    item.worldRect = widget->WorldRect();
    Rect clip;
    item.clipped = widget->WorldClip(clip);
    if (item.clipped) {
      Rect overlap = Rect::Intersect(clip, item.worldRect);
      if (overlap.width <= 0 || overlap.height <= 0) continue;
      item.screenClip = UiCamera::WorldToScreen(clip);
    }
    item.kind = KindOf(*widget);
    item.widget = widget;
    item.screenRect = UiCamera::WorldToScreen(item.worldRect);
    if (item.kind == DrawKind::FilledRect) item.frame = FrameOf(node, item.screenRect);
    // The absolute value keeps the font scale positive on a node flipped vertically.
    item.pixelScale = std::fabs(node.WorldScale().y) * UiCamera::kPixelsPerUnit;
    item.mirrored = widget->IsMirrored();
    out.push_back(item);
  }
  // An inactive child hides its whole subtree, whereas a transparent or clipped widget above drops
  // only itself and its children are still visited.
  for (auto& child : node.Children())
    if (child->ActiveInHierarchy()) Collect(*child, out);
}

}  // namespace

std::vector<DrawItem> DrawList::Collect(const Node& root) {
  std::vector<DrawItem> items;
  // Qualified because the plain name would find this member function instead of the helper.
  if (root.ActiveInHierarchy()) engine::Collect(root, items);
  return items;
}

}  // namespace engine
