// The back end without a window: a fixed frame time, no platform events, nothing drawn.
#pragma once

#include <cstdint>

#include "engine/Backend.h"

namespace engine {

class HeadlessBackend : public Backend {
 public:
  // A back end whose every frame lasts frameTime seconds (1/60 by default).
  explicit HeadlessBackend(float frameTime = 1.0f / 60.0f);

  float FrameTime() override { return frameTime_; }
  void SetFrameTime(float seconds) { frameTime_ = seconds; }
  void PollEvents() override {}
  // Counts the frame; nothing is drawn.
  void Draw(const Node& root) override;
  // Number of frames drawn.
  int64_t FramesDrawn() const { return framesDrawn_; }

 private:
  float frameTime_;
  int64_t framesDrawn_ = 0;
};

}  // namespace engine
