// Animator stand-in: the current state, its time and the record of states played.
#include "engine/Animator.h"

#include "engine/FieldReader.h"
#include "engine/Time.h"

namespace engine {

void Animator::Play(const std::string& state) {
  current_ = state;
  stateTime_ = 0;
  played_.push_back(state);
}

void Animator::Awake() {
  if (!defaultState_.empty() && current_.empty()) Play(defaultState_);
}

void Animator::Update() { stateTime_ += Time::DeltaTime(); }

void Animator::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader(fields, where).Read("state", defaultState_);
}

}  // namespace engine
