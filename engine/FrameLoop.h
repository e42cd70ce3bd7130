// One frame of the game in a fixed order, the same headless and in the window.
#pragma once

#include <cstdint>

namespace engine {

class Backend;

// The order of a frame:
//   1. Time::BeginFrame and Clock::Advance by the back end's frame time;
//   2. input: the back end's events, then UiEvents::Step (hit test, clicks, drags, typing);
//   3. Http::Step (finished requests are marked done);
//   4. Scene::UpdateComponents (Start of new components, then Update of those with one, in creation order);
//   5. Routines::Step, then Timers::Step;
//   6. Tween::StepAll; 7. Tween::RunFinished (callbacks queued by an earlier frame's step 6);
//   8. Scene::FlushDestroyed (marked nodes, then a requested scene load); 9. the back end draws the tree.
class FrameLoop {
 public:
  explicit FrameLoop(Backend& backend) : backend_(backend) {}

  // Runs one frame.
  void RunFrame();
  // Runs frames until the back end asks to quit or maxFrames have run (negative: no limit);
  // returns the number of frames run.
  int64_t Run(int64_t maxFrames);
  Backend& GetBackend() { return backend_; }

  // Returns every engine service the loop drives to its start: the scene tree, tween queue,
  // input, UI event state, routines, timers and time (a test's fresh world).
  static void ResetEngineState();

 private:
  Backend& backend_;
};

}  // namespace engine
