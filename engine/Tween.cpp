// Tweens: the shared stepping, play controls and the queue of finish callbacks.
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/FieldReader.h"
#include "engine/Time.h"

namespace engine {
namespace {

// The tween pointer serves as a key for removing its entries; the queue never calls through it.
struct QueuedFinish {
  const Tween* tween;
  int64_t frame;  // the frame whose tween step finished it
  std::function<void()> callback;
};

struct TweenState {
  std::map<uint64_t, Tween*> active;  // by creation order
  std::vector<QueuedFinish> queue;
};

TweenState& State() {
  // Never deleted, so tweens destroyed during program exit can still reach it.
  static TweenState* state = new TweenState;
  return *state;
}

}  // namespace

Tween::Tween() = default;

// Callbacks are not copied: a cloned tween does not run the original's listeners.
Tween::Tween(const Tween& other)
    : Component(other),
      duration(other.duration),
      delay(other.delay),
      playOnEnable(other.playOnEnable),
      factor_(other.factor_),
      forward_(other.forward_),
      playing_(other.playing_),
      delayLeft_(other.delayLeft_) {}

Tween::~Tween() {
  auto& s = State();
  if (registered_) s.active.erase(CreationIndex());
  std::erase_if(s.queue, [this](const QueuedFinish& q) { return q.tween == this; });
}

void Tween::Play(bool forward) {
  forward_ = forward;
  // The delay is loaded only from rest, so turning round in mid-play does not wait again.
  if (!playing_) delayLeft_ = delay;
  playing_ = true;
}

void Tween::ResetToBeginning() {
  delayLeft_ = delay;
  Sample(forward_ ? 0.0f : 1.0f);
}

void Tween::JumpToEnd() {
  playing_ = false;
  Sample(forward_ ? 1.0f : 0.0f);
}

void Tween::Sample(float factor) {
  // The finite test comes first because clamp would let NaN through to Apply.
  factor_ = std::isfinite(factor) ? std::clamp(factor, 0.0f, 1.0f) : 0.0f;
  Apply(factor_);
}

void Tween::SetOnFinished(std::function<void()> callback) {
  lasting_.clear();
  if (callback) lasting_.push_back(std::move(callback));
}

void Tween::AddOnFinished(std::function<void()> callback) {
  if (callback) lasting_.push_back(std::move(callback));
}

void Tween::AddOnFinishedOnce(std::function<void()> callback) {
  if (callback) once_.push_back(std::move(callback));
}

void Tween::ClearOnFinished() {
  lasting_.clear();
  once_.clear();
  std::erase_if(State().queue, [this](const QueuedFinish& q) { return q.tween == this; });
}

void Tween::Advance(float dt) {
  if (!playing_) return;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // Time left over after the delay goes into the movement: 0.1 s of delay and a step of 0.25 s
    // leave 0.15 s.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  float step = duration > 0 ? dt / duration : 1.0f;
  Sample(factor_ + (forward_ ? step : -step));
  // Sample has clamped the factor, so an overshoot lands exactly on 0 or 1 and is caught here.
  if ((forward_ && factor_ >= 1.0f) || (!forward_ && factor_ <= 0.0f)) Finished();
}

void Tween::Finished() {
  playing_ = false;
  auto& queue = State().queue;
  const int64_t frame = Time::FrameCount();
  // Lasting callbacks are copied to stay for later finishes; one-shot ones are moved out and then
  // forgotten.
  for (auto& callback : lasting_) queue.push_back({this, frame, callback});
  for (auto& callback : once_) queue.push_back({this, frame, std::move(callback)});
  once_.clear();
}

void Tween::StepAll(float dt) {
  // Stepping a copy lets Apply enable or disable tweens without disturbing the map during the
  // walk. Newly enabled ones wait for the next step, and registered_ skips those just disabled.
  std::vector<Tween*> tweens;
  tweens.reserve(State().active.size());
  for (auto& [index, tween] : State().active) tweens.push_back(tween);
  for (Tween* tween : tweens)
    if (tween->registered_) tween->Advance(dt);
}

void Tween::RunFinished() {
  auto& queue = State().queue;
  const int64_t frame = Time::FrameCount();
  std::vector<QueuedFinish> due;
  // Due entries leave the queue before any callback runs, so callbacks may queue or clear entries.
  // A finish in frame 7 runs in frame 8.
  std::erase_if(queue, [&](QueuedFinish& q) {
    if (q.frame >= frame) return false;
    due.push_back(std::move(q));
    return true;
  });
  for (auto& q : due) q.callback();
}

void Tween::ClearQueue() { State().queue.clear(); }

void Tween::OnEnable() {
  State().active[CreationIndex()] = this;
  registered_ = true;
  if (playOnEnable) {
    // Must precede ResetToBeginning, which picks the starting end by direction.
    forward_ = true;
    ResetToBeginning();
    playing_ = false;
    PlayForward();
  }
}

void Tween::OnDisable() {
  // playing_ is kept, so an interrupted tween goes on from its factor when enabled again, unless
  // playOnEnable restarts it.
  State().active.erase(CreationIndex());
  registered_ = false;
}

void Tween::OnDestroy() { ClearOnFinished(); }

void Tween::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("duration", duration);
  r.Read("delay", delay);
  r.Read("playOnEnable", playOnEnable);
}

}  // namespace engine
