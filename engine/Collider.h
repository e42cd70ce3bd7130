// The hit box of a widget for the pointer; switched off, it is not hit.
#pragma once

#include "engine/Component.h"
#include "engine/Rect.h"

namespace engine {

// The box is given in local units by its centre and size; a zero size takes the size and pivot
// of the Widget on the same node. Hidden by an enclosing clipping Panel, it is not hit either.
// Template keys: "center" [x, y], "size" [w, h] (absent: the widget's own rectangle), "enabled".
class Collider : public Component {
 public:
  ENGINE_COMPONENT(Collider)

  Vec2 Center() const { return center_; }
  Vec2 BoxSize() const { return size_; }
  void SetBox(Vec2 center, Vec2 size);

  // The hit box in world units.
  Rect WorldRect() const;
  // Whether the collider is on, its node active and the world point inside its box and clip.
  bool HitTest(Vec2 worldPoint) const;

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  Vec2 center_{};
  Vec2 size_{};
};

}  // namespace engine
