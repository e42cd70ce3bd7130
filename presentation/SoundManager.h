// The sound player: short effects by clip name and one looping music track, at the saved volumes.
#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"

class SoundManager : public engine::Component {
 public:
  ENGINE_COMPONENT(SoundManager)
  // Where the clips lie among the built-in resources.
  static constexpr const char* kClipFolder = "Audio/";
  // The name of the child object that holds the music source.
  static constexpr const char* kMusicObject = "MainBGM";

  // The single sound player, published by the first Wake.
  static SoundManager* Inst;
  ~SoundManager() override;

  // The child that carries the looping music; created by the first Wake.
  engine::Node* Bgm = nullptr;
  // Set by the first Wake; later calls change nothing.
  bool isWaking = false;

  // Sets the player up once, with the effect and music volumes of the save.
  void Wake();
  // Plays a sound effect by clip name, cutting the one playing; a missing clip plays nothing.
  void PlaySound(std::string_view clipname);
  // Stops the music and starts the named clip looping from its beginning (also when it is the one playing).
  void PlayBGM(std::string_view clipname);
  // Whether the named clip exists; it is looked up and pooled on the first request, a missing one as empty.
  bool LoadSound(std::string_view clipname);
  // Sets the music volume (0..1) in the save and on the music at once; the save is not written.
  void SetBgmVolume(float value);
  // Sets the effect volume (0..1) in the save and on the effect player at once; the save is not written.
  void SetSoundVolume(float value);

  // Makes the class known to templates.
  static void Register();
};
