// The interface between the frame loop and what runs it: headless, or the SDL window.
#pragma once

namespace engine {

class Node;

class Backend {
 public:
  virtual ~Backend() = default;
  // Seconds the coming frame lasts (fixed headless; measured and clamped in the window).
  virtual float FrameTime() = 0;
  // Pushes the platform's pending events into the Input queue (engine/Input.h).
  virtual void PollEvents() = 0;
  // Draws the active tree under root (DrawList::Collect gives the items in order).
  virtual void Draw(const Node& root) = 0;
  // Whether the platform asked to quit (window closed); the loop stops after the frame.
  virtual bool QuitRequested() const { return false; }
};

}  // namespace engine
