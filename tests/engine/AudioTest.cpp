// The audio rules every back end shares, seen through the recording back end.
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/RecordingAudio.h"
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using engine::AudioCall;
using engine::AudioCallKind;
using engine::LogCapture;
using engine::LogKind;
using engine::RecordingAudio;

// Sends play, stop and volume requests to the recording back end and compares the calls it kept
// and the lines it logged. A request for an unusable clip is still recorded, but marked silent.
// Clips become known either by AddClip or as files under the resource roots. Those roots and the
// current back end are shared by the whole process, so the tests that change them put them back.
TEST(Audio, AMissingClipPlaysAsSilenceAndIsLoggedOncePerName) {
  RecordingAudio audio;
  LogCapture log;
  audio.PlaySound("no_such_clip");
  audio.PlaySound("no_such_clip");
  audio.PlayMusic("no_such_clip");
  audio.PlaySound("other_missing");

  // Three requests for no_such_clip, two as sound and one as music, share one warning;
  // other_missing adds the second.
  EXPECT_EQ(log.Count(LogKind::Warning), 2);
  EXPECT_TRUE(log.Contains(LogKind::Warning, "no_such_clip"));
  EXPECT_TRUE(log.Contains(LogKind::Warning, "other_missing"));
  std::vector<AudioCall> expected = {{AudioCallKind::PlaySound, "no_such_clip", true},
                                     {AudioCallKind::PlaySound, "no_such_clip", true},
                                     {AudioCallKind::PlayMusic, "no_such_clip", true},
                                     {AudioCallKind::PlaySound, "other_missing", true}};
  EXPECT_EQ(audio.Calls(), expected);
  EXPECT_FALSE(audio.HasClip("no_such_clip"));
}

TEST(Audio, AKnownClipPlaysWithoutALogAndMusicRestartsOnTheSameClip) {
  RecordingAudio audio;
  audio.AddClip("bgm_003");
  audio.AddClip("s_101");
  LogCapture log;
  audio.PlayMusic("bgm_003");
  // The repeated request is recorded again and not skipped, which is what restarts the music.
  audio.PlayMusic("bgm_003");
  audio.PlaySound("s_101");
  audio.StopMusic();

  EXPECT_TRUE(log.Lines().empty());
  std::vector<AudioCall> expected = {{AudioCallKind::PlayMusic, "bgm_003"},
                                     {AudioCallKind::PlayMusic, "bgm_003"},
                                     {AudioCallKind::PlaySound, "s_101"},
                                     {AudioCallKind::StopMusic, ""}};
  EXPECT_EQ(audio.Calls(), expected);
}

TEST(Audio, ClipsAreFoundAsWavOrOggUnderTheAudioResources) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("audio_test_" + std::to_string(::getpid()));
  fs::create_directories(root / "Audio");
  // The files hold only four bytes each, so the test rests on finding them by name and extension,
  // not on playable data.
  std::ofstream(root / "Audio" / "s_101.wav") << "RIFF";
  std::ofstream(root / "Audio" / "bgm_001.ogg") << "OggS";
  engine::Resources::SetRoots({root.string()});

  RecordingAudio audio;
  LogCapture log;
  audio.PlaySound("s_101");
  audio.PlayMusic("bgm_001");
  audio.PlaySound("s_102");
  std::vector<bool> silent;
  for (const AudioCall& call : audio.Calls()) silent.push_back(call.silent);
  // Only s_102 has no file, so it alone is silent and accounts for the single log line.
  EXPECT_EQ(silent, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(log.Lines().size(), 1u);

  // The roots are reset before the folder goes, so later tests do not search a deleted directory.
  engine::Resources::ResetRoots();
  fs::remove_all(root);
}

TEST(Audio, ClipNamesThatLeaveTheAudioFolderAreRefused) {
  RecordingAudio audio;
  LogCapture log;
  // Empty names, parent steps, both kinds of slash and a colon are refused. They count as errors,
  // unlike a clip that is merely missing, and six different names give six lines.
  for (const char* name : {"", "..", "../secret", "a/b", "a\\b", "c:x"}) {
    audio.PlaySound(name);
    EXPECT_TRUE(audio.Calls().back().silent) << name;
  }
  EXPECT_EQ(log.Count(LogKind::Error), 6);
}

TEST(Audio, VolumesAreLimitedToZeroToOne) {
  struct Case {
    float given, kept;
  };
  // NaN needs a case of its own: it compares false with both limits, so a plain clamp would let it
  // through. Here it has to become 0.
  for (Case c : {Case{0.5f, 0.5f}, Case{-1.0f, 0.0f}, Case{2.0f, 1.0f}, Case{NAN, 0.0f}}) {
    RecordingAudio audio;
    audio.SetSoundVolume(c.given);
    audio.SetMusicVolume(c.given);
    EXPECT_EQ(audio.SoundVolume(), c.kept) << c.given;
    EXPECT_EQ(audio.MusicVolume(), c.kept) << c.given;
    // The recorded calls carry the limited value, not the given one: 2.0 is stored as 1.0.
    std::vector<AudioCall> expected = {{AudioCallKind::SoundVolume, "", false, c.kept},
                                       {AudioCallKind::MusicVolume, "", false, c.kept}};
    EXPECT_EQ(audio.Calls(), expected);
  }
}

TEST(Audio, TheCurrentBackEndRecordsUnlessTheAppSetsAnother) {
  // A dynamic_cast on a pointer gives null for another type, so the check fails cleanly instead of
  // throwing.
  EXPECT_NE(dynamic_cast<RecordingAudio*>(&engine::Audio::Current()), nullptr);
  // Setting null does not leave the app without audio: the recording back end is current again.
  engine::Audio::SetCurrent(nullptr);
  EXPECT_NE(dynamic_cast<RecordingAudio*>(&engine::Audio::Current()), nullptr);
}

}  // namespace
