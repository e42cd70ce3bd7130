// Injected frame time: the delta of the current frame, the frame count and the time since start.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds that the current frame lasts; 0 before the first frame.
  static float DeltaTime();
  // Number of frames begun since start (or since Reset); 0 before the first frame.
  static int64_t FrameCount();
  // Sum of every frame's delta since start, in seconds.
  static double RealTimeSinceStartup();
  // Starts a frame of this many seconds; the frame loop calls it once a frame before anything else.
  static void BeginFrame(float delta);
  // Returns to the state before the first frame (tests).
  static void Reset();
};

}  // namespace engine
