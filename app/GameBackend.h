// The back end the game runs on: the platform's own, which also stops when the game asked to quit.
#pragma once

#include "engine/Backend.h"

class GameBackend : public engine::Backend {
 public:
  // Runs on the platform back end `inner`, which must outlive it.
  explicit GameBackend(engine::Backend& inner) : inner_(inner) {}

  float FrameTime() override { return inner_.FrameTime(); }
  void PollEvents() override { inner_.PollEvents(); }
  void Draw(const engine::Node& root) override { inner_.Draw(root); }
  // Whether the platform asked to quit or the game's exit was confirmed.
  bool QuitRequested() const override;

 private:
  engine::Backend& inner_;
};
