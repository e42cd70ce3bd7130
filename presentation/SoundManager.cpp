// The sound player (stand-in until the sound player is built): music and effects by clip name.
#include "presentation/SoundManager.h"

#include "core/Pending.h"
#include "engine/Audio.h"
#include "engine/Templates.h"

SoundManager* SoundManager::Inst = nullptr;

SoundManager::~SoundManager() {
  if (Inst == this) Inst = nullptr;
}

void SoundManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("SoundManager.Wake");
}

void SoundManager::PlayBGM(std::string_view clip) {
  Pending::NotBuiltYet("SoundManager.PlayBGM");
  engine::Audio::Current().PlayMusic(clip);
}

void SoundManager::PlaySound(std::string_view clip) {
  Pending::NotBuiltYet("SoundManager.PlaySound");
  engine::Audio::Current().PlaySound(clip);
}

void SoundManager::Register() { engine::Templates::RegisterComponent<SoundManager>("SoundManager"); }
