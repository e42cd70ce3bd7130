// The SDL_mixer back end under SDL's dummy audio driver: real clips play, broken ones are silence.
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds small WAV files byte by byte, writes them with one broken file into a temporary resource
// root, and plays them through SdlAudio under SDL's dummy driver. The driver must be chosen and
// the root set before the audio object is used, and the object is gone before the root is reset
// and deleted.
void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  // Lowest byte first: 22050 is 0x5622, so it is written as 0x22, 0x56 and then zeros.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

// A short 16-bit mono PCM WAV file.
std::string Wav(int samples) {
  std::string data;
  // A sawtooth from 0 to 19600, inside the signed 16-bit range, repeating every 50 samples, or 441
  // times a second at 22050 Hz.
  for (int i = 0; i < samples; ++i) PutLittleEndian(data, static_cast<uint32_t>((i % 50) * 400), 2);
  std::string wav = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus the samples.
  PutLittleEndian(wav, static_cast<uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  PutLittleEndian(wav, 16, 4);
  PutLittleEndian(wav, 1, 2);       // PCM
  PutLittleEndian(wav, 1, 2);       // mono
  PutLittleEndian(wav, 22050, 4);   // sample rate
  PutLittleEndian(wav, 44100, 4);   // byte rate
  PutLittleEndian(wav, 2, 2);       // block align
  PutLittleEndian(wav, 16, 2);      // bits per sample
  wav += "data";
  PutLittleEndian(wav, static_cast<uint32_t>(data.size()), 4);
  return wav + data;
}

TEST(SdlAudio, RealClipsPlayAndABrokenClipIsSilenceLoggedOnce) {
  // SDL reads this variable when audio is initialised, so it has to be set before SdlAudio is
  // constructed.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fs::path root = fs::temp_directory_path() / ("sdl_audio_" + std::to_string(getpid()));
  fs::create_directories(root / "Audio");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // played.
  std::ofstream(root / "Audio" / "s_101.wav", std::ios::binary) << Wav(2000);
  std::ofstream(root / "Audio" / "bgm_003.wav", std::ios::binary) << Wav(20000);
  std::ofstream(root / "Audio" / "broken.wav", std::ios::binary) << "RIFF but not a wave";
  engine::Resources::SetRoots({root.string()});
  {
    engine::SdlAudio audio;
    ASSERT_TRUE(audio.IsOpen());
    engine::LogCapture log;
    audio.PlayMusic("bgm_003");
    audio.PlaySound("s_101");
    audio.PlaySound("s_101");
    audio.SetMusicVolume(0);
    audio.SetSoundVolume(0.5f);
    EXPECT_TRUE(log.Lines().empty());

    audio.PlaySound("broken");
    audio.PlaySound("broken");
    audio.PlayMusic("broken");
    // Three attempts, one of them as music, may log only once.
    EXPECT_EQ(log.Count(engine::LogKind::Warning), 1);
    EXPECT_TRUE(log.Contains(engine::LogKind::Warning, "broken"));
    audio.StopMusic();
  }
  engine::Resources::ResetRoots();
  fs::remove_all(root);
}

}  // namespace
