// The tower's 30-second boss challenge: its banner, time bar and timer, failing, retrying and the boss button.
#pragma once

#include "engine/Component.h"

namespace engine {
class Label;
class Slider;
}  // namespace engine

// Children: "Banner" (the boss banner, with tweens and a child "TextEff") and "Slider" (the time bar, a
// Slider whose child "Value" is the remaining-time label).
class BossAppearManager : public engine::Component {
 public:
  ENGINE_COMPONENT(BossAppearManager)

  static constexpr float kChallengeSeconds = 30.0f;

  engine::Node* _bossAppear = nullptr;
  engine::Slider* _slider = nullptr;
  engine::Label* _value = nullptr;
  float timer = 0.0f;
  bool StartChallenge = false;
  // Whether the HUD's boss button should show; the HUD mirrors it.
  bool BossButtonShown = false;

  // Finds the banner, the time bar and its label, and hides the bar.
  void Awake() override;
  // Starts a challenge: the banner plays, the timer starts at 30 s and the boss button hides.
  void ShowBossAppearText();
  // Fails the running challenge: the bar hides, the toast shows, the button returns and a normal wave comes.
  void DisableBoss();
  // Ends the challenge after a win.
  void SetClear();
  // The boss button: the pending boss again, with new hit points and a full 30 s.
  void OnChallenge();
  // Shows the boss button exactly while a tower boss is pending.
  void CheckChallenge();
  // Hides the given object (bound to taps in the screen template).
  void DisableObject(engine::Node* obj);

  // Counts the challenge down while it runs and fails it at 0.
  void Update() override;

 private:
  void SetBossButton(bool shown);
};
