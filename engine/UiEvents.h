// The UI event step: hit-tests colliders front to back and sends press, release, click and drags.
#pragma once

#include "engine/Vector.h"

namespace engine {

class Collider;
class Node;

// Front to back means the reverse of draw order: a node draws after its parent and after its
// earlier siblings, so the collider drawn last is hit first. One pointer is tracked: a press
// goes to the hit Button (and selects a hit InputField); moving a pressed pointer more than
// kDragThreshold pixels starts dragging the nearest ScrollView above the pressed node (or sets the
// pressed Slider); a release sends release, and a click when the release hits the pressed button
// and no scroll drag started.
class UiEvents {
 public:
  static constexpr float kDragThreshold = 10;

  // Processes the input queue: for each event in order, Input::Apply then the UI reaction.
  static void Step();
  // The front-most collider under a screen point, or nullptr.
  static Collider* HitTest(Vec2 screen);
  // Whether the pointer was over a collider of the active tree after the last input step that had a pointer
  // event (the hit test runs on pointer events only, not once a frame).
  static bool IsPointerOverWidget();
  // The node hit by the last pointer press (for handlers that ask who was pressed), or nullptr.
  static Node* PressedNode();
  // Forgets the tracked press and the pointer-over answer (tests and scene changes).
  static void Reset();

 private:
  friend class Collider;
  // A collider lists itself from its construction to its destruction.
  static void AddCollider(Collider* collider);
  static void RemoveCollider(Collider* collider);
};

}  // namespace engine
