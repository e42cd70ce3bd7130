// The game's sound player: one sound effect at a time and one looping music track, by clip name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A back end plays clips found among the built-in resources under "Audio/" (".wav", then ".ogg").
// Clips are looked up on first use and kept for the run; a clip that is missing or does not decode
// plays as silence, is logged once and is not looked up again.
class Audio {
 public:
  virtual ~Audio() = default;

  // Plays a sound effect, cutting the one playing.
  void PlaySound(std::string_view clip);
  // Starts a looping music track from its beginning, replacing the music playing (also the same clip).
  void PlayMusic(std::string_view clip);
  // Stops the sound effect playing, if any.
  void StopSound();
  // Stops the music, if any.
  void StopMusic();
  // Sets the sound-effect volume, limited to 0..1; it applies to the effect playing at once.
  void SetSoundVolume(float volume);
  // Sets the music volume, limited to 0..1; it applies to the music playing at once.
  void SetMusicVolume(float volume);
  // The sound-effect volume in use, 0..1 (1 at first).
  float SoundVolume() const { return soundVolume_; }
  // The music volume in use, 0..1 (1 at first).
  float MusicVolume() const { return musicVolume_; }
  // Whether a clip of this name exists and decodes (it is loaded and pooled on the first ask).
  bool HasClip(std::string_view clip);

  // The back end in use; a recording back end until the app sets another, so tests need no device.
  static Audio& Current();
  // Replaces the back end in use; null restores a fresh recording back end.
  static void SetCurrent(std::unique_ptr<Audio> audio);

 protected:
  // The bytes of a clip among the built-in resources, or nothing when there is none.
  virtual std::optional<std::vector<uint8_t>> FindClip(const std::string& clip);
  // Decodes the bytes of a found clip for later playing; false when they do not decode.
  virtual bool LoadClip(const std::string& clip, std::vector<uint8_t> bytes) = 0;
  // Plays a sound effect; `silent` when the clip is missing (the effect playing stops all the same).
  virtual void StartSound(const std::string& clip, bool silent) = 0;
  // Starts looping music; `silent` when the clip is missing (the music playing stops all the same).
  virtual void StartMusic(const std::string& clip, bool silent) = 0;
  // Stops the effect or the music playing.
  virtual void HaltSound() = 0;
  virtual void HaltMusic() = 0;
  // Applies a volume already limited to 0..1.
  virtual void ApplySoundVolume(float volume) = 0;
  virtual void ApplyMusicVolume(float volume) = 0;

 private:
  // Whether the clip is playable, looking it up and logging it once when it is not.
  bool Resolve(const std::string& clip);

  std::map<std::string, bool, std::less<>> pool_;
  float soundVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
};

}  // namespace engine
