// The sound player (stand-in until the sound player is built): music and effects by clip name.
#pragma once

#include <string_view>

#include "engine/Component.h"

class SoundManager : public engine::Component {
 public:
  ENGINE_COMPONENT(SoundManager)
  // The single sound player, published by Wake.
  static SoundManager* Inst;
  ~SoundManager() override;

  // Sets the sound player up once, from the controller's start-up.
  void Wake();
  // Starts a looping music track by clip name.
  void PlayBGM(std::string_view clip);
  // Plays a sound effect by clip name.
  void PlaySound(std::string_view clip);

  // Makes the class known to templates.
  static void Register();
};
