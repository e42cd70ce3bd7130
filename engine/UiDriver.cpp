// The test driver: frames, taps and drags through the real input step, and reads of the tree.
#include "engine/UiDriver.h"

#include <algorithm>

#include "engine/Collider.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UiCamera.h"
#include "engine/UiEvents.h"

namespace engine {
namespace {
// Simulated input is queued in Input and a frame is then run through the loop, so handlers have
// reacted by the time a call returns. Tap first checks its target against the current tree and
// queues nothing when a check fails, while TapAt and Drag press whatever lies at the point. The
// reading calls look up nodes from the scene root and run no frame, so they show the state the
// last one left.
void CollectActive(const Node& node, std::vector<std::string>& out) {
  for (auto& child : node.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    out.push_back(child->Path());
    CollectActive(*child, out);
  }
}
}  // namespace

// backend_ is declared before loop_ in the class, so it is already constructed when the loop
// receives it.
UiDriver::UiDriver(float frameTime) : backend_(frameTime), loop_(backend_) {}

void UiDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) loop_.RunFrame();
}

Node* UiDriver::FindNode(std::string_view path) const { return Scene::Root().Find(path); }

Vec2 UiDriver::ScreenPointOf(const Node& node) const {
  if (auto* collider = node.GetComponent<Collider>()) {
    Vec2 c = collider->WorldRect().Center();
    return UiCamera::WorldToScreen(Vec3{c.x, c.y, 0});
  }
  return UiCamera::WorldToScreen(node.WorldPosition());
}

bool UiDriver::Tap(std::string_view path) {
  Node* node = FindNode(path);
  const std::string name(path);
  if (!node) {
    Log::Error("UiDriver: no node at " + name);
    return false;
  }
  if (!node->ActiveInHierarchy()) {
    Log::Error("UiDriver: node is not shown: " + name);
    return false;
  }
  auto* collider = node->GetComponent<Collider>();
  if (!collider || !collider->Enabled()) {
    Log::Error("UiDriver: node has no collider switched on: " + name);
    return false;
  }
  Vec2 point = ScreenPointOf(*node);
  // The front collider must be this node's own: a child's collider drawn over the centre also
  // counts as covering it.
  Collider* front = UiEvents::HitTest(point);
  if (front != collider) {
    Log::Error("UiDriver: " + name + " is covered by " + (front ? front->GetNode()->Path() : std::string("nothing")));
    return false;
  }
  TapAt(point);
  return true;
}

void UiDriver::TapAt(Vec2 screen) {
  Input::PushPointerDown(screen);
  Input::PushPointerUp(screen);
  Step();
}

void UiDriver::Drag(Vec2 from, Vec2 to, int steps) {
  // At least one move is sent, so the pointer reaches the end before the release. With 5 steps t
  // runs 0.2, 0.4 up to 1, and the whole drag takes 7 frames: press, five moves, release.
  steps = std::max(1, steps);
  Input::PushPointerDown(from);
  Step();
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    Input::PushPointerMove(from + (to - from) * t);
    Step();
  }
  Input::PushPointerUp(to);
  Step();
}

void UiDriver::PressKey(int key) {
  Input::PushKeyDown(key);
  Input::PushKeyUp(key);
  Step();
}

void UiDriver::TypeText(std::string text) {
  Input::PushText(std::move(text));
  Step();
}

namespace {
const Label* LabelAt(const UiDriver& driver, std::string_view path) {
  Node* node = driver.FindNode(path);
  const Label* label = node ? node->GetComponent<Label>() : nullptr;
  if (!label) Log::Error("UiDriver: no label at " + std::string(path));
  return label;
}
}  // namespace

std::string UiDriver::LabelText(std::string_view path) const {
  const Label* label = LabelAt(*this, path);
  return label ? label->Text() : std::string();
}

std::string UiDriver::LabelPlainText(std::string_view path) const {
  const Label* label = LabelAt(*this, path);
  return label ? label->PlainText() : std::string();
}

std::vector<std::string> UiDriver::ActiveChildren(std::string_view path) const {
  std::vector<std::string> names;
  Node* node = FindNode(path);
  if (!node) return names;
  for (auto& child : node->Children())
    if (child->ActiveInHierarchy()) names.push_back(child->Name());
  return names;
}

std::vector<std::string> UiDriver::ActiveNodes(std::string_view path) const {
  std::vector<std::string> paths;
  Node* node = FindNode(path);
  // The starting node itself is not listed, and a hidden one gives an empty list.
  if (node && node->ActiveInHierarchy()) CollectActive(*node, paths);
  return paths;
}

}  // namespace engine
