// Drives the UI in tests: frames with a fixed time, taps through the real hit test, keys and reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/FrameLoop.h"
#include "engine/HeadlessBackend.h"
#include "engine/Vector.h"

namespace engine {

class Node;

// Paths are below the scene root ("UI Root/UI_Main/Panel/Start"). A tap pushes a pointer down and
// up at a point and runs one frame, so the click reaches its handler in that frame's input step.
class UiDriver {
 public:
  // A driver with its own headless back end of this frame time.
  explicit UiDriver(float frameTime = 1.0f / 60.0f);

  // Runs a number of frames.
  void Step(int frames = 1);
  // Taps the centre of the collider of the node at path; false (logged) when the node is missing,
  // not active, has no collider, or another collider lies in front of it there.
  bool Tap(std::string_view path);
  // Taps a screen point.
  void TapAt(Vec2 screen);
  // Presses at from, moves to `to` in steps (one frame each) and releases there.
  void Drag(Vec2 from, Vec2 to, int steps = 5);
  // Presses and releases a key in one frame.
  void PressKey(int key);
  // Types UTF-8 text into the selected input field in one frame.
  void TypeText(std::string text);

  // The node at a path below the scene root, or nullptr.
  Node* FindNode(std::string_view path) const;
  // The raw text of the Label at path ("" and logged when there is none).
  std::string LabelText(std::string_view path) const;
  // The same text without markup.
  std::string LabelPlainText(std::string_view path) const;
  // Names of the active children of the node at path (the scene root for ""), in order.
  std::vector<std::string> ActiveChildren(std::string_view path = "") const;
  // Paths of every active node below the node at path, depth first.
  std::vector<std::string> ActiveNodes(std::string_view path = "") const;
  // Screen point at the centre of the node's collider (or its position without one).
  Vec2 ScreenPointOf(const Node& node) const;

  HeadlessBackend& Backend() { return backend_; }
  FrameLoop& Loop() { return loop_; }

 private:
  HeadlessBackend backend_;
  FrameLoop loop_;
};

}  // namespace engine
