// Base of the tweens: a factor 0..1 over a duration after a delay, played forward or in reverse.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {

// A tween advances in the frame loop's tween step (not in Update) while its node is active and it
// is playing. When it reaches its end it stops and its finish callbacks are queued; they run in
// the finish step of the NEXT frame, never inside the step that finished it. Lasting callbacks
// stay for every later finish; one-shot callbacks are forgotten once queued.
// Template keys: "duration", "delay", "playOnEnable", and in each kind "from" and "to"
// (numbers for alpha and slider, [x, y, z] for position and scale, "RRGGBB" or [r, g, b, a] for colour).
class Tween : public Component {
 public:
  Tween();
  Tween(const Tween& other);
  ~Tween() override;

  // Seconds from one end to the other (0 jumps at the next step).
  float duration = 1;
  // Seconds waited before moving, counted from a Play call made while not playing.
  float delay = 0;
  // Whether the tween resets and plays forward each time it is enabled with its node.
  bool playOnEnable = false;

  // Plays toward the end (factor 1).
  void PlayForward() { Play(true); }
  // Plays toward the beginning (factor 0).
  void PlayReverse() { Play(false); }
  // Plays in a direction from where the factor stands.
  void Play(bool forward);
  // Puts the factor at the beginning of the current direction and applies it (does not play).
  void ResetToBeginning();
  // Jumps to the end of the current direction, applies it and stops, without finish callbacks.
  void JumpToEnd();
  // Stops where it stands.
  void Stop() { playing_ = false; }

  bool IsPlaying() const { return playing_; }
  // Whether the last Play was forward.
  bool Forward() const { return forward_; }
  // Current factor, 0 at the beginning and 1 at the end.
  float Factor() const { return factor_; }
  // Sets the factor (clamped) and applies the value for it.
  void Sample(float factor);

  // Replaces every lasting finish callback with this one (empty clears them).
  void SetOnFinished(std::function<void()> callback);
  // Adds a lasting finish callback.
  void AddOnFinished(std::function<void()> callback);
  // Adds a callback that runs after the next finish only.
  void AddOnFinishedOnce(std::function<void()> callback);
  // Drops every finish callback, lasting and one-shot.
  void ClearOnFinished();

  // Advances every playing tween of the active tree by dt seconds (the frame loop's tween step).
  static void StepAll(float dt);
  // Runs the finish callbacks queued before the current frame's tween step (the finish step).
  static void RunFinished();
  // Drops every queued callback (tests and scene reset).
  static void ClearQueue();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 protected:
  // Applies the tweened value for a factor 0..1 to the target.
  virtual void Apply(float factor) = 0;

 private:
  void Advance(float dt);
  void Finished();

  float factor_ = 0;
  bool forward_ = true;
  bool playing_ = false;
  float delayLeft_ = 0;
  bool registered_ = false;
  std::vector<std::function<void()>> lasting_;
  std::vector<std::function<void()>> once_;
};

}  // namespace engine
