// Helpers on the scene tree: showing and hiding nodes, finding children, setting labels and restarting tweens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Vector.h"

class TransformUtil {
 public:
  // Shows or hides t (a missing node is ignored).
  static void SetActive(engine::Node* t, bool value);
  // Hides every direct child of t.
  static void HideAllChilds(engine::Node* t);
  // Whether t has a descendant at that name or "/"-joined path.
  static bool HasChild(engine::Node* t, std::string_view childName);
  // The component T of the child at that name or path; null, logged, when the child or component is missing.
  template <class T>
  static T* FindChildComponent(engine::Node* t, std::string_view childName);
  // Sets the text of the label on t (logged when t has no label).
  static void SetLabel(engine::Node* t, std::string_view text);
  // Sets the label on t to the text of a string id.
  static void SetLabel(engine::Node* t, uint16_t strID);
  // Restarts the first tween on t from its beginning and plays it forward.
  static void PlayerTweener(engine::Node* t);
  // Adds onfinish as a one-shot finish callback of the first tween on t, then restarts and plays it forward.
  static void PlayerTweener(engine::Node* t, std::function<void()> onfinish);
  // Restarts every tween on t and plays each forward.
  static void PlayerAllTweener(engine::Node* t);
  // Sets t's whole local position.
  static void SetLocalPositionX(engine::Node* t, engine::Vec3 pos);
};

template <class T>
T* TransformUtil::FindChildComponent(engine::Node* t, std::string_view childName) {
  engine::Node* child = t != nullptr ? t->Find(childName) : nullptr;
  T* component = child != nullptr ? child->GetComponent<T>() : nullptr;
  if (component == nullptr) {
    engine::Log::Error("no component at child " + std::string(childName) + " of " + (t ? t->Path() : "(none)"));
  }
  return component;
}
