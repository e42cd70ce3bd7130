// Times a JSON round trip (ToJson, then FromJson) of a record of about 1 MB, the size of a large save.
#include "engine/RecordJson.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Measures how fast a nested record turns into JSON text and back. MakeSave builds a save that is
// the same on each run, and every iteration writes it out as text and reads that text into an
// empty record.
struct BenchItem {
  uint16_t ID = 0;
  int32_t Count = 0;
  uint64_t Uid = 0;
  int32_t Lv = 0;
  float Atk = 0;
  float Def = 0;
  float Rate = 0;
  std::string Name;
  std::string Note;
  bool Locked = false;
  ENGINE_RECORD(ID, Count, Uid, Lv, Atk, Def, Rate, Name, Note, Locked)
};

struct BenchSave {
  int32_t UID = 0;
  std::string PlayerName;
  int64_t Money = 0;
  std::vector<uint16_t> QuickItems;
  std::vector<BenchItem> Items;
  ENGINE_RECORD(UID, PlayerName, Money, QuickItems, Items)
};

BenchSave MakeSave(int items) {
  BenchSave save;
  save.UID = 123456;
  save.PlayerName = "\xE9\x90\xB5\xE5\x8C\xA0 Forge";
  save.Money = 9'000'000'000'123;
  save.QuickItems = {101, 0, 2503, 77};
  for (int i = 0; i < items; ++i) {
    BenchItem item;
    item.ID = static_cast<uint16_t>(1000 + i % 3000);
    item.Count = i % 99 + 1;
    // Starts at 2^53, above which a double can't hold every whole number: item 1 gets 2^53 + 7919,
    // an odd value that would change if it passed through a double.
    item.Uid = (uint64_t{1} << 53) + static_cast<uint64_t>(i) * 7919;
    item.Lv = i % 50;
    item.Atk = 10.0f + static_cast<float>(i) * 0.37f;
    item.Def = static_cast<float>(i % 17) / 3.0f;
    item.Rate = 0.05f * static_cast<float>(i % 20);
    item.Name = "Item \xE5\x90\x8D " + std::to_string(i);
    // The quotes and the tab must be escaped in JSON, so both directions handle escapes as well as
    // plain text.
    item.Note = "A blade tempered " + std::to_string(i % 9) + " times; \"sharp\" edge\tand a long description line";
    item.Locked = i % 3 == 0;
    save.Items.push_back(std::move(item));
  }
  return save;
}

void RecordJsonRoundTrip(benchmark::State& state) {
  const BenchSave save = MakeSave(5000);
  const size_t bytes = engine::ToJson(save).size();
  for (auto _ : state) {
    std::string text = engine::ToJson(save);
    // A fresh record each time, so no vector capacity carries over from the iteration before.
    BenchSave back;
    bool ok = engine::FromJson(text, back);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(back.Items.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(RecordJsonRoundTrip)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
