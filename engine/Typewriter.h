// Reveals the text of the Label on its node a few characters at a time.
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {

// Markup tags are shown whole (they take no time), so colours stay right while typing.
class Typewriter : public Component {
 public:
  ENGINE_COMPONENT(Typewriter)

  // Characters revealed per second.
  float charsPerSecond = 20;

  // Starts typing the label's current text from its first character.
  void Restart();
  // Shows the whole text at once and stops.
  void Finish();
  // Whether characters are still to come.
  bool IsPlaying() const { return playing_; }

  void Update() override;
  // Template key: "charsPerSecond".
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  std::string full_;
  double shown_ = 0;
  bool playing_ = false;
};

}  // namespace engine
