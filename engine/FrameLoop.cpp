// The frame loop: every service of the engine stepped once a frame, in a fixed order.
#include "engine/FrameLoop.h"

#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "engine/UiEvents.h"

namespace engine {

void FrameLoop::RunFrame() {
  float delta = backend_.FrameTime();
  Time::BeginFrame(delta);
  Clock::Advance(delta);
  backend_.PollEvents();
  UiEvents::Step();
  Http::Step();
  Scene::UpdateComponents();
  Routines::Step();
  Timers::Step();
  Tween::StepAll(delta);
  Tween::RunFinished();
  Scene::FlushDestroyed();
  backend_.Draw(Scene::Root());
}

int64_t FrameLoop::Run(int64_t maxFrames) {
  int64_t frames = 0;
  while ((maxFrames < 0 || frames < maxFrames) && !backend_.QuitRequested()) {
    RunFrame();
    ++frames;
  }
  return frames;
}

void FrameLoop::ResetEngineState() {
  // The tree first: what its components' OnDisable and OnDestroy start or schedule is cleared with the rest.
  Scene::Reset();
  Routines::Clear();
  Timers::Clear();
  Tween::ClearQueue();
  InputField::Select(nullptr);
  UiEvents::Reset();
  Input::Reset();
  Time::Reset();
}

}  // namespace engine
