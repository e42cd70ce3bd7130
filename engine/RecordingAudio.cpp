// The recording audio back end: each call becomes one entry of its list.
#include "engine/RecordingAudio.h"

namespace engine {

// Overrides the output hooks of Audio so that play, halt and volume calls append an AudioCall to
// calls_ in arrival order, while finding or loading a clip adds nothing. A name in added_ is found
// as an empty byte vector, which unlike nullopt counts as found; other names go to the base
// lookup.
std::optional<std::vector<uint8_t>> RecordingAudio::FindClip(const std::string& clip) {
  if (added_.count(clip) != 0) return std::vector<uint8_t>{};
  return Audio::FindClip(clip);
}

// Accepts even the empty bytes that FindClip gives for an added clip.
bool RecordingAudio::LoadClip(const std::string&, std::vector<uint8_t>) { return true; }

void RecordingAudio::StartSound(const std::string& clip, bool silent) {
  calls_.push_back({AudioCallKind::PlaySound, clip, silent});
}

void RecordingAudio::StartMusic(const std::string& clip, bool silent) {
  calls_.push_back({AudioCallKind::PlayMusic, clip, silent});
}

void RecordingAudio::HaltSound() { calls_.push_back({AudioCallKind::StopSound, {}}); }

void RecordingAudio::HaltMusic() { calls_.push_back({AudioCallKind::StopMusic, {}}); }

void RecordingAudio::ApplySoundVolume(float volume) {
  calls_.push_back({AudioCallKind::SoundVolume, {}, false, volume});
}

void RecordingAudio::ApplyMusicVolume(float volume) {
  calls_.push_back({AudioCallKind::MusicVolume, {}, false, volume});
}

}  // namespace engine
