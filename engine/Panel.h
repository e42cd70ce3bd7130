// A group of widgets with a shared alpha and an optional clipping rectangle that can scroll.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Rect.h"

namespace engine {

// The clip region is given in the panel node's local units by its centre and size; the clip
// offset moves that region (a scroll view moves the node one way and the offset the other, so the
// region stays put on screen while the content scrolls).
// Template keys: "alpha", "clipping", "clipCenter" [x, y], "clipSize" [w, h], "clipOffset" [x, y].
class Panel : public Component {
 public:
  ENGINE_COMPONENT(Panel)

  float Alpha() const { return alpha_; }
  // Sets the alpha that multiplies every widget below the panel.
  void SetAlpha(float alpha) { alpha_ = alpha; }

  bool Clipping() const { return clipping_; }
  void SetClipping(bool on) { clipping_ = on; }
  // Clip region centre and size, local units, before the offset.
  Vec2 ClipCenter() const { return clipCenter_; }
  Vec2 ClipSize() const { return clipSize_; }
  void SetClipRegion(Vec2 center, Vec2 size);
  Vec2 ClipOffset() const { return clipOffset_; }
  // Moves the clip region and tells the clip-moved listeners when it changed.
  void SetClipOffset(Vec2 offset);
  // The clip region in local units with the offset applied.
  Rect LocalClipRect() const;
  // The clip region in world units.
  Rect WorldClipRect() const;

  // Called with the panel after its clip offset changed (lists hide far rows here).
  Event<Panel*> onClipMove;

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  float alpha_ = 1;
  bool clipping_ = false;
  Vec2 clipCenter_{};
  Vec2 clipSize_{100, 100};
  Vec2 clipOffset_{};
};

}  // namespace engine
