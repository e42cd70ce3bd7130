// SDL_mixer playback: effects share one channel so a new one cuts the last; music streams from memory.
#include "engine/sdl/SdlAudio.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace engine {
namespace {

// Plays pooled clips through SDL_mixer, or stays silent when no device opened. LoadClip only
// stores the file bytes; the first StartSound or StartMusic of a clip decodes it through Chunk or
// Music, and the result stays in the pool until the destructor frees it. The open_ flag guards
// playback and volume calls, so with a closed device they do nothing.
constexpr int kEffectChannel = 0;

int MixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

void ReportUndecodable(const std::string& clip) {
  Log::Warning("audio: clip \"" + clip + "\" does not decode, it plays as silence: " + Mix_GetError());
}

}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no audio device, sound is off: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    Log::Warning(std::string("audio: the audio device does not open, sound is off: ") + Mix_GetError());
    // Undoes both earlier starts here, because the destructor returns early while open_ is false.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(1);
  open_ = true;
  // Comes after open_ is set, since both calls do nothing before that; the mixer thus starts with
  // the volumes the base class reports.
  ApplySoundVolume(SoundVolume());
  ApplyMusicVolume(MusicVolume());
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // Order matters: playback stops before its clips are freed, and the clips are freed while the
  // mixer is still open.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, clip] : clips_) {
    if (clip.chunk) Mix_FreeChunk(clip.chunk);
    if (clip.music) Mix_FreeMusic(clip.music);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::LoadClip(const std::string& clip, std::vector<uint8_t> bytes) {
  // SDL_RWFromConstMem takes the size as an int, so larger clips are refused here and the casts in
  // Chunk and Music cannot overflow.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  clips_[clip].bytes = std::move(bytes);
  return true;
}

Mix_Chunk* SdlAudio::Chunk(const std::string& name) {
  auto it = clips_.find(name);
  if (!open_ || it == clips_.end()) return nullptr;
  Clip& clip = it->second;
  if (!clip.chunk && !clip.failed) {
    clip.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(clip.bytes.data(), static_cast<int>(clip.bytes.size())), 1);
    clip.failed = clip.chunk == nullptr;
    if (clip.failed) ReportUndecodable(name);
  }
  return clip.chunk;
}

Mix_Music* SdlAudio::Music(const std::string& name) {
  auto it = clips_.find(name);
  if (!open_ || it == clips_.end()) return nullptr;
  Clip& clip = it->second;
  if (!clip.music && !clip.failed) {
    // The stream reads from the pooled bytes while it plays; they live as long as the pool.
    clip.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(clip.bytes.data(), static_cast<int>(clip.bytes.size())), 1);
    clip.failed = clip.music == nullptr;
    if (clip.failed) ReportUndecodable(name);
  }
  return clip.music;
}

void SdlAudio::StartSound(const std::string& clip, bool silent) {
  // Halts first even when silent, so a muted or undecodable clip still cuts the one before it.
  HaltSound();
  if (Mix_Chunk* chunk = silent ? nullptr : Chunk(clip)) Mix_PlayChannel(kEffectChannel, chunk, 0);
}

void SdlAudio::StartMusic(const std::string& clip, bool silent) {
  HaltMusic();
  // The -1 repeats the music until it is halted.
  if (Mix_Music* music = silent ? nullptr : Music(clip)) Mix_PlayMusic(music, -1);
}

void SdlAudio::HaltSound() {
  if (open_) Mix_HaltChannel(kEffectChannel);
}

void SdlAudio::HaltMusic() {
  if (open_) Mix_HaltMusic();
}

void SdlAudio::ApplySoundVolume(float volume) {
  if (open_) Mix_Volume(kEffectChannel, MixerVolume(volume));
}

void SdlAudio::ApplyMusicVolume(float volume) {
  if (open_) Mix_VolumeMusic(MixerVolume(volume));
}

}  // namespace engine
