// An audio back end that plays nothing and records every call, for tests.
#pragma once

#include "engine/Audio.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

enum class AudioCallKind { PlaySound, PlayMusic, StopSound, StopMusic, SoundVolume, MusicVolume };

struct AudioCall {
  AudioCallKind kind;
  std::string clip;     // the clip of a play call, else empty
  bool silent = false;  // a play call whose clip is missing
  float volume = 0;     // the limited volume of a volume call
  friend bool operator==(const AudioCall&, const AudioCall&) = default;
};

class RecordingAudio : public Audio {
 public:
  // Every call so far, in order.
  const std::vector<AudioCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // Makes a clip of this name exist without a resource file, before its first use.
  void AddClip(std::string clip) { added_.insert(std::move(clip)); }

 protected:
  std::optional<std::vector<uint8_t>> FindClip(const std::string& clip) override;
  bool LoadClip(const std::string& clip, std::vector<uint8_t> bytes) override;
  void StartSound(const std::string& clip, bool silent) override;
  void StartMusic(const std::string& clip, bool silent) override;
  void HaltSound() override;
  void HaltMusic() override;
  void ApplySoundVolume(float volume) override;
  void ApplyMusicVolume(float volume) override;

 private:
  std::vector<AudioCall> calls_;
  std::set<std::string> added_;
};

}  // namespace engine
