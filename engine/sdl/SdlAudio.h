// The window's audio back end on SDL_mixer: one effect channel and one music stream.
#pragma once

#include "engine/Audio.h"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudio : public Audio {
 public:
  // Opens the audio device; when it does not open (no sound card) everything plays as silence.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Whether the audio device is open.
  bool IsOpen() const { return open_; }

 protected:
  bool LoadClip(const std::string& clip, std::vector<uint8_t> bytes) override;
  void StartSound(const std::string& clip, bool silent) override;
  void StartMusic(const std::string& clip, bool silent) override;
  void HaltSound() override;
  void HaltMusic() override;
  void ApplySoundVolume(float volume) override;
  void ApplyMusicVolume(float volume) override;

 private:
  // A pooled clip: its file bytes, decoded on first use as an effect and as music. A clip that
  // fails to decode either way is silent from then on, so it is reported once.
  struct Clip {
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    bool failed = false;
  };

  Mix_Chunk* Chunk(const std::string& clip);
  Mix_Music* Music(const std::string& clip);

  bool open_ = false;
  std::map<std::string, Clip> clips_;
};

}  // namespace engine
