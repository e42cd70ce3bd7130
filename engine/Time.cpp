// Frame time kept as plain values that only the frame loop (or a test) moves forward.
#include "engine/Time.h"

#include <cmath>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {
float delta = 0;
int64_t frameCount = 0;
double realTime = 0;
}  // namespace

float Time::DeltaTime() { return delta; }

int64_t Time::FrameCount() { return frameCount; }

double Time::RealTimeSinceStartup() { return realTime; }

void Time::BeginFrame(float frameDelta) {
  // A negative or non-finite delta would run every timer backwards or stall it for good.
  if (!std::isfinite(frameDelta) || frameDelta < 0) {
    Log::Warning("Time: frame delta " + std::to_string(frameDelta) + " taken as 0");
    frameDelta = 0;
  }
  delta = frameDelta;
  ++frameCount;
  realTime += frameDelta;
}

void Time::Reset() {
  delta = 0;
  frameCount = 0;
  realTime = 0;
}

}  // namespace engine
