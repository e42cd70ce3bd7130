// The hit box of a widget for the pointer; switched off, it is not hit.
#pragma once

#include "engine/Component.h"
#include "engine/Rect.h"

namespace engine {

// The box is given in local units by its centre and size; a zero size takes the size and pivot
// of the Widget on the same node. Hidden by an enclosing clipping Panel, it is not hit either.
// Template keys: "center" [x, y], "size" [w, h] (absent: the widget's own rectangle), "enabled".
// Every collider in existence is listed for the UI event step from construction to destruction, so that a hit
// test looks only at colliders instead of walking the whole tree.
class Collider : public Component {
 public:
  ENGINE_COMPONENT(Collider)

  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  Vec2 Center() const { return center_; }
  Vec2 BoxSize() const { return size_; }
  void SetBox(Vec2 center, Vec2 size);

  // The hit box in world units.
  Rect WorldRect() const;
  // Whether the collider is on, its node active and the world point inside its box and clip.
  bool HitTest(Vec2 worldPoint) const;

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  friend class UiEvents;

  Vec2 center_{};
  Vec2 size_{};
  size_t listSlot_ = 0;
};

}  // namespace engine
