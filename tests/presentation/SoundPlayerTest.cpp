// The sound player: our own clips for every name the game plays, the saved volumes, and the sounds of a forge.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "forge/ForgingPanel.h"
#include "tests/presentation/MainScreenWorld.h"

namespace main_test {
namespace {

using SoundPlayer = MainScreenWorld;

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest:
// the bytes 22 56 00 00 (hex) give 0x5622, which is 22050. Up to four bytes fit the result, and
// at() throws if the range runs past the end.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

TEST(SoundClips, EveryClipTheGamePlaysIsOurOwnShortMonoWave) {
  nlohmann::json required = nlohmann::json::parse(Fixture("../content/required/presentation.json"));
  size_t total = 0;
  int clips = 0;
  for (const auto& resource : required["resources"]) {
    std::string path = resource.get<std::string>();
    if (path.rfind("Audio/", 0) != 0) continue;
    ++clips;
    auto bytes = engine::Resources::ReadBytes(path + ".wav");
    ASSERT_TRUE(bytes.has_value()) << path;
    const std::vector<uint8_t>& b = *bytes;
    // The fixed offsets below reach up to byte 44 (40 plus 4), so a shorter file has to stop the
    // test here.
    ASSERT_GE(b.size(), 44u) << path;
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0) << path;
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVE", 4), 0) << path;
    // These offsets hold for the plain WAV layout, a 16-byte format chunk directly followed by the
    // data chunk: channels at 22, sample rate at 24, bits per sample at 34, data size at 40.
    EXPECT_EQ(Le(b, 22, 2), 1u) << path << " is not mono";
    EXPECT_EQ(Le(b, 24, 4), 22050u) << path;
    uint32_t bits = Le(b, 34, 2);
    EXPECT_TRUE(bits == 8 || bits == 16) << path;
    // Data bytes over bytes per second: 88200 bytes at 16 bits are 88200 / (22050 * 2) = 2 s, just
    // long enough for music.
    float seconds = static_cast<float>(Le(b, 40, 4)) / (22050.0f * static_cast<float>(bits / 8));
    bool music = path.rfind("Audio/bgm_", 0) == 0;
    if (music) {
      EXPECT_GE(seconds, 2.0f) << path;
      EXPECT_LE(seconds, 8.0f) << path;
    } else {
      EXPECT_LT(seconds, 0.5f) << path;
    }
    total += b.size();
  }
  // The exact count keeps the loop from passing on an empty or wrongly filtered list; it has to
  // change along with the required clips.
  EXPECT_EQ(clips, 17);
  EXPECT_LT(total, 1'500'000u);
}

TEST_F(SoundPlayer, AForgeFromTheHubPlaysTheHubClickAndTheResultChimeFromRealClips) {
  uint64_t wood = Put(kWood);
  uint64_t iron = Put(kIron);
  hub->Enter();
  // Drops what was recorded while entering the hub, so the list below starts with the tap on the
  // forge entry.
  audio->Clear();
  ASSERT_TRUE(driver.Tap(Entry("Forging")));
  TapCell(wood);
  TapCell(iron);
  ASSERT_TRUE(driver.Tap("UI Root/UI_Main/ForgingPanel/FPanel/FBt"));
  ASSERT_EQ(Stored(kSword), 1);
  // The comparison is exact, so a clip played by the two cell taps would fail it too.
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"s_004", "s_103"}));
  for (const engine::AudioCall& call : audio->Calls()) EXPECT_FALSE(call.silent) << call.clip;
}

TEST_F(SoundPlayer, VolumesComeFromTheSaveAtTheFirstWakeAndReachTheSaveOnTheNextWrite) {
  game->saveData.BGM_Volume = 0.25f;
  game->saveData.Sound_Volume = 0.5f;
  // The player woke with the world; waking it again, as a restart does, keeps the volumes it has.
  SoundManager::Inst->Wake();
  // The volume is still the one from the first wake, not the 0.25 written to the save since.
  EXPECT_EQ(engine::Audio::Current().MusicVolume(), 1.0f);
  // A new component has not woken before, so its first wake reads the saved volumes and also takes
  // over as the instance.
  auto* fresh = engine::Node::Create("Fresh", &engine::Scene::Root())->AddComponent<SoundManager>();
  fresh->Wake();
  EXPECT_EQ(SoundManager::Inst, fresh);
  EXPECT_EQ(engine::Audio::Current().MusicVolume(), 0.25f);
  EXPECT_EQ(engine::Audio::Current().SoundVolume(), 0.5f);
  ASSERT_NE(fresh->Bgm, nullptr);
  EXPECT_EQ(fresh->Bgm->Name(), "MainBGM");

  SoundManager::Inst->PlayBGM("bgm_003");
  SoundManager::Inst->SetBgmVolume(0.0f);
  EXPECT_EQ(audio->Calls().back(), (engine::AudioCall{engine::AudioCallKind::MusicVolume, "", false, 0.0f}));
  // The comma right after the 0 matters: a stored 0.25 would be written as "0.25," and so cannot
  // match.
  EXPECT_EQ(SavedJson().find("\"BGM_Volume\":0,"), std::string::npos) << "a volume change alone writes nothing";
  // 1.5 lies above the range and must reach the save as 1.
  SoundManager::Inst->SetSoundVolume(1.5f);
  EXPECT_EQ(game->saveData.Sound_Volume, 1.0f);
  game->Save();
  EXPECT_NE(SavedJson().find("\"BGM_Volume\":0,"), std::string::npos);
}

TEST_F(SoundPlayer, AClipWithoutResourcePlaysNothingAndIsLookedUpOnce) {
  engine::LogCapture log;
  EXPECT_FALSE(SoundManager::Inst->LoadSound("no_such_clip"));
  SoundManager::Inst->PlaySound("no_such_clip");
  SoundManager::Inst->PlaySound("no_such_clip");
  EXPECT_TRUE(audio->Calls().back().silent);
  // Three requests for the missing clip, one load and two plays, may log a single line between
  // them, so the failed lookup has to be remembered.
  EXPECT_EQ(log.Count(engine::LogKind::Warning) + log.Count(engine::LogKind::Error), 1);
  EXPECT_TRUE(SoundManager::Inst->LoadSound("s_004"));
}

}  // namespace
}  // namespace main_test
