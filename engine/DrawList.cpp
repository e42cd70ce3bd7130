// Collects the draw items of the active tree in draw order.
#include "engine/DrawList.h"

#include <cmath>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/UiCamera.h"

namespace engine {
namespace {

DrawKind KindOf(const Widget& widget) {
  if (auto* sprite = dynamic_cast<const Sprite*>(&widget)) return sprite->SpriteName().empty() ? DrawKind::FilledRect : DrawKind::Sprite;
  if (dynamic_cast<const Texture*>(&widget)) return DrawKind::Texture;
  if (dynamic_cast<const Label*>(&widget)) return DrawKind::Label;
  return DrawKind::FilledRect;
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
    item.pixelScale = std::fabs(node.WorldScale().y) * UiCamera::kPixelsPerUnit;
    item.mirrored = widget->IsMirrored();
    out.push_back(item);
  }
  for (auto& child : node.Children())
    if (child->ActiveInHierarchy()) Collect(*child, out);
}

}  // namespace

std::vector<DrawItem> DrawList::Collect(const Node& root) {
  std::vector<DrawItem> items;
  if (root.ActiveInHierarchy()) engine::Collect(root, items);
  return items;
}

}  // namespace engine
