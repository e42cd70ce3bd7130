// Clip lookup, pooling and volume limits shared by every audio back end; the current back end.
#include "engine/Audio.h"

#include "engine/Log.h"
#include "engine/RecordingAudio.h"
#include "engine/Resources.h"

#include <cmath>

namespace engine {
namespace {

// Holds the current back end and the logic common to all of them. Play calls resolve the clip name
// first, then pass it to the back end's hook with a silent flag, so even an unplayable clip
// reaches the hook. Volumes are limited and stored before the back end applies them.
std::unique_ptr<Audio>& CurrentSlot() {
  static std::unique_ptr<Audio> current = std::make_unique<RecordingAudio>();
  return current;
}

float Limit(float volume) {
  // NaN counts as silence; otherwise 1.5 becomes 1 and -0.2 becomes 0.
  if (std::isnan(volume)) return 0.0f;
  return std::fmin(1.0f, std::fmax(0.0f, volume));
}

// A clip name is one plain file-name stem; anything else would reach outside the audio folder.
bool IsPlainName(const std::string& clip) {
  if (clip.empty() || clip == "." || clip == "..") return false;
  return clip.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

Audio& Audio::Current() { return *CurrentSlot(); }

void Audio::SetCurrent(std::unique_ptr<Audio> audio) {
  // The previous back end is destroyed here, so references obtained from Current() earlier must
  // not be used afterwards.
  CurrentSlot() = audio ? std::move(audio) : std::make_unique<RecordingAudio>();
}

void Audio::PlaySound(std::string_view clip) {
  std::string name(clip);
  StartSound(name, !Resolve(name));
}

void Audio::PlayMusic(std::string_view clip) {
  std::string name(clip);
  StartMusic(name, !Resolve(name));
}

void Audio::StopSound() { HaltSound(); }

void Audio::StopMusic() { HaltMusic(); }

void Audio::SetSoundVolume(float volume) {
  soundVolume_ = Limit(volume);
  ApplySoundVolume(soundVolume_);
}

void Audio::SetMusicVolume(float volume) {
  musicVolume_ = Limit(volume);
  ApplyMusicVolume(musicVolume_);
}

bool Audio::HasClip(std::string_view clip) { return Resolve(std::string(clip)); }

bool Audio::Resolve(const std::string& clip) {
  if (auto it = pool_.find(clip); it != pool_.end()) return it->second;
  bool playable = false;
  if (!IsPlainName(clip)) {
    Log::Error("audio: refused clip name \"" + clip + "\"");
  } else if (auto bytes = FindClip(clip)) {
    playable = LoadClip(clip, std::move(*bytes));
    if (!playable) Log::Warning("audio: clip \"" + clip + "\" does not decode; it plays as silence");
  } else {
    Log::Warning("audio: no clip \"" + clip + "\"; it plays as silence");
  }
  // Failures are pooled too, refused names included, which keeps the log to one line per name. The
  // pool belongs to this back end, so a replacement resolves its clips afresh.
  pool_.emplace(clip, playable);
  return playable;
}

std::optional<std::vector<uint8_t>> Audio::FindClip(const std::string& clip) {
  for (const char* extension : {".wav", ".ogg"}) {
    // The first file found wins: a .wav that does not decode is not followed by a try at the .ogg.
    if (auto bytes = Resources::ReadBytes("Audio/" + clip + extension)) return bytes;
  }
  return std::nullopt;
}

}  // namespace engine
