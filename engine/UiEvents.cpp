// The UI event step: front-to-back hit test, press/release/click, scroll drags, sliders and typing.
#include "engine/UiEvents.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/UiCamera.h"

namespace engine {
namespace {

struct PressState {
  Collider* pressed = nullptr;
  ScrollView* scroll = nullptr;
  bool dragging = false;
  Vec2 pressStart{};
  Vec2 last{};
};

struct EventState {
  PressState press;
  // Every live collider, in no particular order: the draw order is worked out only for the few that are hit.
  std::vector<Collider*> colliders;
  Collider* releasing = nullptr;  // the collider whose release handlers run, until it goes
  bool overWidget = false;
};

// Never freed: colliders destroyed during static destruction still take themselves off the list.
EventState& State() {
  static EventState* state = new EventState;
  return *state;
}

PressState& Press() { return State().press; }

// Where a collider comes in draw order (a node draws after its parent and its earlier siblings, and its
// components before its children): its node's sibling indexes from the top down, then its place on the node.
std::vector<int> DrawKey(const Collider& collider) {
  const Node* node = collider.GetNode();
  std::vector<int> key;
  const auto& components = node->Components();
  for (size_t i = 0; i < components.size(); ++i) {
    if (components[i].get() == &collider) {
      key.push_back(static_cast<int>(i));
      break;
    }
  }
  key.push_back(-1);
  for (const Node* n = node; n->Parent(); n = n->Parent()) key.push_back(n->SiblingIndex());
  std::reverse(key.begin(), key.end());
  return key;
}

// The pressed collider when it is still in the active tree (it may have been hidden or switched off).
Collider* LivePressed() {
  auto& s = Press();
  if (!s.pressed) return nullptr;
  const Node* node = s.pressed->GetNode();
  if (!s.pressed->Enabled() || !node || !node->ActiveInHierarchy()) {
    s = PressState{};
    return nullptr;
  }
  return s.pressed;
}

// The hit collider drawn last, which is the one in front.
Collider* FrontMost(Vec2 screen) {
  Vec3 world = UiCamera::ScreenToWorld(screen);
  Collider* front = nullptr;
  std::vector<int> frontKey;
  for (Collider* collider : State().colliders) {
    if (!collider->HitTest({world.x, world.y})) continue;
    std::vector<int> key = DrawKey(*collider);
    if (!front || frontKey < key) {
      front = collider;
      frontKey = std::move(key);
    }
  }
  return front;
}

Vec2 WorldDelta(Vec2 fromScreen, Vec2 toScreen) {
  Vec3 a = UiCamera::ScreenToWorld(fromScreen), b = UiCamera::ScreenToWorld(toScreen);
  return {b.x - a.x, b.y - a.y};
}

void PointerDown(const InputEvent& e) {
  auto& s = Press();
  Collider* hit = FrontMost(e.position);
  s = PressState{hit, nullptr, false, e.position, e.position};
  InputField* field = hit ? hit->GetComponent<InputField>() : nullptr;
  InputField::Select(field);
  if (!hit) return;
  s.scroll = hit->GetNode()->GetComponentInParent<ScrollView>();
  if (auto* slider = hit->GetComponent<Slider>()) {
    Vec3 world = UiCamera::ScreenToWorld(e.position);
    slider->DragTo({world.x, world.y});
  }
  if (auto* button = hit->GetComponent<Button>(); button && button->IsEnabled()) button->Press();
}

void PointerMove(const InputEvent& e) {
  auto& s = Press();
  Collider* pressed = LivePressed();
  if (pressed && Input::GetMouseButton(0)) {
    Vec2 moved = e.position - s.pressStart;
    if (!s.dragging && s.scroll && s.scroll->DragEnabled() &&
        moved.x * moved.x + moved.y * moved.y > UiEvents::kDragThreshold * UiEvents::kDragThreshold) {
      s.dragging = true;
      s.last = s.pressStart;
    }
    if (s.dragging && s.scroll) s.scroll->DragBy(WorldDelta(s.last, e.position));
    if (auto* slider = pressed->GetComponent<Slider>()) {
      Vec3 world = UiCamera::ScreenToWorld(e.position);
      slider->DragTo({world.x, world.y});
    }
  }
  s.last = e.position;
}

void PointerUp(const InputEvent& e) {
  auto& s = Press();
  Collider* pressed = LivePressed();
  bool dragged = s.dragging;
  s = PressState{};
  if (!pressed) return;
  auto* button = pressed->GetComponent<Button>();
  if (!button || !button->IsEnabled()) return;
  State().releasing = pressed;
  button->Release();
  // The release handler may have hidden or freed the button; a click needs it still there and hit.
  const bool alive = State().releasing == pressed;
  State().releasing = nullptr;
  if (alive && !dragged && FrontMost(e.position) == pressed) button->Click();
}

void KeyDown(const InputEvent& e) {
  InputField* field = InputField::Selected();
  if (!field) return;
  if (e.key == Key::Backspace)
    field->Backspace();
  else if (e.key == Key::Return)
    field->Submit();
}

}  // namespace

void UiEvents::Step() {
  Input::BeginFrame();
  bool pointerMoved = false;
  for (const InputEvent& e : Input::TakeQueue()) {
    Input::Apply(e);
    switch (e.kind) {
      case InputEventKind::PointerDown:
        pointerMoved = true;
        if (e.button == 0) PointerDown(e);
        break;
      case InputEventKind::PointerMove:
        pointerMoved = true;
        PointerMove(e);
        break;
      case InputEventKind::PointerUp:
        pointerMoved = true;
        if (e.button == 0) PointerUp(e);
        break;
      case InputEventKind::KeyDown:
        KeyDown(e);
        break;
      case InputEventKind::Text:
        if (InputField* field = InputField::Selected()) field->Type(e.text);
        break;
      case InputEventKind::KeyUp:
      case InputEventKind::Wheel:
        break;
    }
  }
  // Asked after the frame's events and their handlers, so a tap that opened or closed a screen counts as it now stands.
  if (pointerMoved) State().overWidget = FrontMost(Input::MousePosition()) != nullptr;
}

Collider* UiEvents::HitTest(Vec2 screen) { return FrontMost(screen); }

bool UiEvents::IsPointerOverWidget() { return State().overWidget; }

Node* UiEvents::PressedNode() {
  Collider* pressed = LivePressed();
  return pressed ? pressed->GetNode() : nullptr;
}

void UiEvents::Reset() {
  auto& s = State();
  s.press = PressState{};
  s.releasing = nullptr;
  s.overWidget = false;
}

void UiEvents::AddCollider(Collider* collider) {
  auto& list = State().colliders;
  collider->listSlot_ = list.size();
  list.push_back(collider);
}

void UiEvents::RemoveCollider(Collider* collider) {
  auto& s = State();
  auto& list = s.colliders;
  const size_t slot = collider->listSlot_;
  list[slot] = list.back();
  list[slot]->listSlot_ = slot;
  list.pop_back();
  if (s.press.pressed == collider) s.press = PressState{};
  if (s.releasing == collider) s.releasing = nullptr;
}

}  // namespace engine
