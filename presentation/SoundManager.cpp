// The sound player: short effects by clip name and one looping music track, at the saved volumes.
#include "presentation/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameMain.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Templates.h"

SoundManager* SoundManager::Inst = nullptr;

namespace {

// A volume from the settings slider or a save, limited to 0..1 (a NaN is silence).
float Limited(float value) {
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

SoundManager::~SoundManager() {
  if (Inst == this) Inst = nullptr;
}

void SoundManager::Wake() {
  // A restart after data inheritance wakes again; the volumes already set stay.
  if (isWaking) return;
  Inst = this;
  Bgm = engine::Node::Create(kMusicObject, GetNode());
  if (GameMain::Inst != nullptr) {
    const PlayerSaveData& save = GameMain::Inst->saveData;
    engine::Audio::Current().SetSoundVolume(Limited(save.Sound_Volume));
    engine::Audio::Current().SetMusicVolume(Limited(save.BGM_Volume));
  }
  isWaking = true;
}

bool SoundManager::LoadSound(std::string_view clipname) {
  // The engine pools every clip on its first request, a missing one as silence that is not looked up again.
  return engine::Audio::Current().HasClip(clipname);
}

void SoundManager::PlaySound(std::string_view clipname) { engine::Audio::Current().PlaySound(clipname); }

void SoundManager::PlayBGM(std::string_view clipname) {
  engine::Audio::Current().StopMusic();
  engine::Audio::Current().PlayMusic(clipname);
}

void SoundManager::SetBgmVolume(float value) {
  value = Limited(value);
  if (GameMain::Inst != nullptr) GameMain::Inst->saveData.BGM_Volume = value;
  engine::Audio::Current().SetMusicVolume(value);
}

void SoundManager::SetSoundVolume(float value) {
  value = Limited(value);
  if (GameMain::Inst != nullptr) GameMain::Inst->saveData.Sound_Volume = value;
  engine::Audio::Current().SetSoundVolume(value);
}

void SoundManager::Register() { engine::Templates::RegisterComponent<SoundManager>("SoundManager"); }
