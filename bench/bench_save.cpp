// Cost of GameMain.Save on a large save, store commit included, against writing and fsyncing the same bytes to a file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/GameMain.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace {

// A late-game save: 1,500 bag stacks, 100 pets, 200 quests and every other record filled.
void FillLargeSave(GameMain& game) {
  PlayerSaveData& s = game.saveData;
  s.PlayerName = "鍛冶屋ミナ";
  s.Money = 987'654'321'012;
  // Lies above the uids given out below, which run from 2^53 to 2^53 + 1499.
  s.UDIDCounter = (uint64_t{1} << 53) + 5000;
  s.playerEquip = EquipData{101, 4, 1175, 201, 1, 990, 301, 18, 1300};
  for (size_t i = 0; i < s.Daily_Rewards_flag.size(); ++i) s.Daily_Rewards_flag[i] = i % 2 == 0;
  s.coinShopSave.marketItems = {MarketItem(21501, 2), MarketItem(21502, 1), MarketItem(21503, 0)};
  s.battleSave = BattleSave{1, 420, {11, 12, 13}, {900000, 800000, 700000}, {1.f, 2.f, 3.f}, {0.f, 0.f, 0.f}, true, 9, 5001};
  for (uint64_t i = 0; i < 1500; ++i) {
    // The first field repeats after 900 stacks (i = 900 gives 100 again), but the uid grows with i
    // and keeps each key in ItemPack distinct.
    ItemAbility stack{static_cast<uint16_t>(100 + i % 900), (uint64_t{1} << 53) + i, static_cast<uint8_t>(i % 19),
                      i < 3, i % 7 == 0, static_cast<uint16_t>(1 + i % 99), static_cast<uint16_t>(800 + i % 500)};
    game.ItemPack.TryAdd(stack.Uid, ItemUnit(stack));
  }
  for (uint16_t i = 0; i < 100; ++i) game.PetPack.TryAdd(1000 + i, PetAbility{static_cast<uint16_t>(1000 + i), i, 50, 123});
  for (uint16_t i = 0; i < 200; ++i) {
    MissionSave mission(static_cast<uint16_t>(1 + i));
    mission.State = 2;
    mission.CompeleteTimes = i;
    mission.TimeTick = 638712864000000000 + i;
    game.MissionFlag.TryAdd(mission.ID, mission);
  }
  for (uint8_t i = 0; i < 12; ++i) {
    MarketSave stall(i);
    stall.Group = 3;
    stall.marketItems = {MarketItem(800 + i, 5), MarketItem(801 + i, 3), MarketItem(802 + i, 1)};
    stall.ItemCount = 3;
    game.MarketSaveData.TryAdd(i, stall);
  }
  for (uint16_t i = 0; i < 120; ++i) game.EffectValues.TryAdd(10000 + i, EffectValueSave(10000 + i, i * 3));
  for (uint16_t i = 0; i < 300; ++i) {
    game.FormulaSaves.TryAdd(100 + i, FormulaStruct(100 + i, false));
    game.Illus_Monster.TryAdd(1000 + i, FormulaStruct(1000 + i, false));
    game.Illus_Food.TryAdd(5000 + i, FormulaStruct(5000 + i, false));
    game.Illus_Equip.TryAdd(200 + i, FormulaStruct(200 + i, false));
  }
  for (uint8_t i = 0; i < 5; ++i) game.DevelopSaves.TryAdd(i, DevelopSave{i, 1001, 2026, 1, 2, 3, 4, 5, 3600});
  for (const char* name : {"item", "string", "dialogue", "forging", "npc", "stage", "level", "market", "mission",
                           "platform", "map", "effects"}) {
    game.UpdateDataInfo(UpdateFileInfo{name, 3});
    game.UpdateAssetDataInfo(UpdateFileInfo{std::string("bundle_") + name, 2});
  }
  game.CharacterList = {1, 2, 3, 4, 5, 6, 7};
}

// The baseline that Save is compared with: the bytes go to a plain file and are synced before the
// call returns.
void WriteAndSync(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Empties the stdio buffer into the kernel first, as fsync works on the descriptor and would
  // miss bytes still held in the FILE.
  std::fflush(file);
  ::fsync(::fileno(file));
  std::fclose(file);
}

// Takes a copy, since sorting in place would reorder the caller's list. For an even count it
// returns the upper of the two middle values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// Times both paths in turn on every iteration so that they see the same disk; the iteration time is the save.
void BM_GameMainSaveAgainstFsync(benchmark::State& state) {
  engine::Log::SetConsole(false);
  // The process id keeps two runs at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("bench_save_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  if (!engine::Prefs::Open((folder / "prefs.db").string())) {
    state.SkipWithError("the store did not open");
    return;
  }
  std::string plainFile = (folder / "plain.json").string();
  GameMain game;
  FillLargeSave(game);
  // Saves once outside the timed loop to learn the size of the text, so any one-time cost of the
  // first save stays out of the figures.
  size_t bytes = game.Save().size();

  using Clock = std::chrono::steady_clock;
  std::vector<double> saveTimes, syncTimes;
  for (auto _ : state) {
    auto start = Clock::now();
    std::string text = game.Save();
    auto saved = Clock::now();
    // Writes the very text that Save returned, so both timings cover the same bytes. The save's
    // end time has already been taken.
    WriteAndSync(plainFile, text);
    auto synced = Clock::now();
    double saveSeconds = std::chrono::duration<double>(saved - start).count();
    saveTimes.push_back(saveSeconds);
    syncTimes.push_back(std::chrono::duration<double>(synced - saved).count());
    // Reports the save alone as the iteration's time; the plain write shows up only in the
    // counters.
    state.SetIterationTime(saveSeconds);
  }
  double saveMedian = Median(saveTimes);
  double syncMedian = Median(syncTimes);
  state.counters["save_median_ms"] = saveMedian * 1e3;
  state.counters["write_fsync_median_ms"] = syncMedian * 1e3;
  // A ratio of 2 means that the median save took twice as long as the plain write and fsync. The
  // test avoids dividing by zero when there are no samples.
  state.counters["ratio"] = syncMedian > 0 ? saveMedian / syncMedian : 0.0;
  state.counters["save_bytes"] = static_cast<double>(bytes);
  // The store is closed before its folder is deleted.
  engine::Prefs::Close();
  std::filesystem::remove_all(folder);
}
// With UseManualTime the library counts the values given to SetIterationTime, so the two seconds
// of MinTime are save time and the whole run lasts longer.
BENCHMARK(BM_GameMainSaveAgainstFsync)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
