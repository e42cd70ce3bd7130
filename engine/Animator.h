// A named-state animator stand-in: plays states by name and records each one played.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Animator : public Component {
 public:
  ENGINE_COMPONENT(Animator)

  // Plays a state from its beginning; the state is recorded even when it is the current one.
  void Play(const std::string& state);
  // Name of the state playing ("" before the first Play, or the template's default state).
  const std::string& CurrentState() const { return current_; }
  // Seconds the current state has played.
  float StateTime() const { return stateTime_; }
  // Every state played, oldest first.
  const std::vector<std::string>& PlayedStates() const { return played_; }
  void ClearPlayed() { played_.clear(); }

  void Update() override;
  // Template key: "state" (the default state, played on Awake).
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
  void Awake() override;

 private:
  std::string defaultState_;
  std::string current_;
  float stateTime_ = 0;
  std::vector<std::string> played_;
};

}  // namespace engine
