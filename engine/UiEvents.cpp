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

PressState& State() {
  static PressState state;
  return state;
}

// Colliders of the active tree in draw order (parents before children, siblings in order).
void Collect(const Node& node, std::vector<Collider*>& out) {
  for (auto& c : node.Components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->Enabled()) out.push_back(collider);
  for (auto& child : node.Children())
    if (child->ActiveInHierarchy()) Collect(*child, out);
}

std::vector<Collider*> ActiveColliders() {
  std::vector<Collider*> colliders;
  Collect(Scene::Root(), colliders);
  return colliders;
}

// The pressed collider when it is still in the active tree (it may have been hidden or destroyed).
Collider* LivePressed(const std::vector<Collider*>& colliders) {
  auto& s = State();
  if (!s.pressed) return nullptr;
  if (std::find(colliders.begin(), colliders.end(), s.pressed) == colliders.end()) {
    s = PressState{};
    return nullptr;
  }
  return s.pressed;
}

Collider* FrontMost(const std::vector<Collider*>& colliders, Vec2 screen) {
  Vec3 world = UiCamera::ScreenToWorld(screen);
  for (auto it = colliders.rbegin(); it != colliders.rend(); ++it)
    if ((*it)->HitTest({world.x, world.y})) return *it;
  return nullptr;
}

Vec2 WorldDelta(Vec2 fromScreen, Vec2 toScreen) {
  Vec3 a = UiCamera::ScreenToWorld(fromScreen), b = UiCamera::ScreenToWorld(toScreen);
  return {b.x - a.x, b.y - a.y};
}

void PointerDown(const InputEvent& e) {
  auto& s = State();
  auto colliders = ActiveColliders();
  Collider* hit = FrontMost(colliders, e.position);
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
  auto& s = State();
  auto colliders = ActiveColliders();
  Collider* pressed = LivePressed(colliders);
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
  auto& s = State();
  auto colliders = ActiveColliders();
  Collider* pressed = LivePressed(colliders);
  bool dragged = s.dragging;
  s = PressState{};
  if (!pressed) return;
  auto* button = pressed->GetComponent<Button>();
  if (!button || !button->IsEnabled()) return;
  button->Release();
  // The release handler may have hidden the button; a click needs it still there and hit.
  colliders = ActiveColliders();
  if (!dragged && FrontMost(colliders, e.position) == pressed) button->Click();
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
  for (const InputEvent& e : Input::TakeQueue()) {
    Input::Apply(e);
    switch (e.kind) {
      case InputEventKind::PointerDown:
        if (e.button == 0) PointerDown(e);
        break;
      case InputEventKind::PointerMove:
        PointerMove(e);
        break;
      case InputEventKind::PointerUp:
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
}

Collider* UiEvents::HitTest(Vec2 screen) { return FrontMost(ActiveColliders(), screen); }

bool UiEvents::IsPointerOverWidget() { return HitTest(Input::MousePosition()) != nullptr; }

Node* UiEvents::PressedNode() {
  Collider* pressed = LivePressed(ActiveColliders());
  return pressed ? pressed->GetNode() : nullptr;
}

void UiEvents::Reset() { State() = PressState{}; }

}  // namespace engine
