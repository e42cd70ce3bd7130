// A scrolling area: a Panel's clipped content that the pointer drags along one axis.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Rect.h"

namespace engine {

class Panel;

enum class ScrollMovement { Horizontal, Vertical };

// Sits on a node with a clipping Panel. Scrolling moves the node's local position by an offset
// from where it stood when it woke and moves the panel's clip offset by the opposite amount.
// The offset runs from 0 (start: top, or left) to the extent of the content beyond the clip.
// Template keys: "movement" ("vertical", "horizontal"), "dragEnabled".
class ScrollView : public Component {
 public:
  ENGINE_COMPONENT(ScrollView)

  ScrollMovement Movement() const { return movement_; }
  void SetMovement(ScrollMovement movement) { movement_ = movement; }
  bool DragEnabled() const { return dragEnabled_; }
  // Lets or stops the pointer drag the view.
  void SetDragEnabled(bool on) { dragEnabled_ = on; }

  // Back to the start position (offset 0), stopping any spring.
  void ResetPosition();
  // Moves the view's node toward a local position over a few frames; onFinished runs once there.
  void SpringTo(Vec3 localPosition, float strength = 8, std::function<void()> onFinished = {});
  // Whether a spring is moving the view.
  bool Springing() const { return springing_; }

  // Scroll bar value: 0 at the start, 1 at the far end (0 when the content fits).
  float ScrollValue() const;
  // Scrolls to a scroll bar value (clamped to 0..1).
  void SetScrollValue(float value);
  // How far the content reaches beyond the clip along the movement axis, in local units.
  float ScrollExtent() const;
  // Current offset from the start along the movement axis, in local units.
  float Offset() const { return offset_; }

  // Drag by a world-space pointer movement (the input step calls it; clamped to the content).
  void DragBy(Vec2 worldDelta);
  // Called with the scroll view whenever it moved.
  Event<ScrollView*> onMove;

  void Awake() override;
  void Update() override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  Panel* GetPanel() const;
  // Applies an offset: moves the node and the clip, tells listeners.
  void ApplyOffset(float offset);
  Vec3 PositionForOffset(float offset) const;

  ScrollMovement movement_ = ScrollMovement::Vertical;
  bool dragEnabled_ = true;
  bool startKnown_ = false;
  Vec3 startPosition_{};
  Vec2 startClipOffset_{};
  float offset_ = 0;
  bool springing_ = false;
  Vec3 springTarget_{};
  float springStrength_ = 8;
  std::function<void()> springFinished_;
};

}  // namespace engine
