// Table load: deciphering and loading all twelve tables, against only deciphering and parsing the same bytes as JSON.
//
// It reads the built-in files json/<name>.bytes that the build packs from content/; until all twelve exist, the
// tables are generated here with a representative size (a few thousand rows for the big ones).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AESTools.h"
#include "core/DataTableManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"

namespace {

struct TableFile {
  EnumDataTables kind;
  std::vector<uint8_t> bytes;
};

// One row object with every listed field of the record set to a plausible value.
template <class T>
nlohmann::json Row(uint32_t id) {
  nlohmann::json row = nlohmann::json::object();
  T record{};
  record.VisitFields([&](const char* name, auto& field) {
    using F = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<F, bool>) row[name] = id % 2 == 0;
    else if constexpr (std::is_same_v<F, std::string>) row[name] = "sprite_" + std::to_string(id);
    else if constexpr (std::is_same_v<F, std::vector<std::string>>)
      row[name] = {"文字 " + std::to_string(id), "テキスト", "Text %n\\n" + std::to_string(id), "文本", "텍스트"};
    else if constexpr (std::is_same_v<F, uint8_t>) row[name] = id % 200;
    else row[name] = id % 60000;
  });
  row["ID"] = id;
  return row;
}

template <class T>
TableFile Make(EnumDataTables kind, uint32_t rows) {
  nlohmann::json table = nlohmann::json::array();
  for (uint32_t id = 1; id <= rows; ++id) table.push_back(Row<T>(id));
  std::string text = table.dump();
  auto file = Corvane::AESTools::EncodeByAES(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return {kind, file.value_or(std::vector<uint8_t>{})};
}

// The twelve built-in table files, or nothing while any of them has not been built.
std::optional<std::vector<TableFile>> BuiltInFiles() {
  const std::pair<EnumDataTables, const char*> names[] = {
      {EnumDataTables::ItemData, "item"},         {EnumDataTables::StringData, "string"},
      {EnumDataTables::DialogueData, "dialogue"}, {EnumDataTables::ForgingData, "forging"},
      {EnumDataTables::NpcData, "npc"},           {EnumDataTables::StageData, "stage"},
      {EnumDataTables::LevelData, "level"},       {EnumDataTables::MarketData, "market"},
      {EnumDataTables::MissionData, "mission"},   {EnumDataTables::PlatformData, "platform"},
      {EnumDataTables::MapData, "map"},           {EnumDataTables::EffectData, "effects"}};
  std::vector<TableFile> files;
  for (auto [kind, name] : names) {
    std::optional<std::vector<uint8_t>> bytes = engine::Resources::ReadBytes(std::string("json/") + name + ".bytes");
    if (!bytes) return std::nullopt;
    files.push_back({kind, std::move(*bytes)});
  }
  return files;
}

// Whether Files() holds the built-in tables rather than generated ones; shown as the benchmarks' label.
bool usingBuiltIn = false;

const std::vector<TableFile>& Files() {
  static const std::vector<TableFile> files = [] {
    if (auto builtIn = BuiltInFiles()) {
      usingBuiltIn = true;
      return std::move(*builtIn);
    }
    engine::Random::Seed(42);
    return std::vector<TableFile>{
        Make<ItemData>(EnumDataTables::ItemData, 5000),
        Make<StringTableData>(EnumDataTables::StringData, 8000),
        Make<DialogueData>(EnumDataTables::DialogueData, 1500),
        Make<ForgingData>(EnumDataTables::ForgingData, 3000),
        Make<NpcData>(EnumDataTables::NpcData, 1000),
        Make<StageData>(EnumDataTables::StageData, 600),
        Make<LevelData>(EnumDataTables::LevelData, 800),
        Make<MarketData>(EnumDataTables::MarketData, 500),
        Make<MissionData>(EnumDataTables::MissionData, 500),
        Make<PlatformData>(EnumDataTables::PlatformData, 50),
        Make<MapData>(EnumDataTables::MapData, 100),
        Make<EffectData>(EnumDataTables::EffectData, 3000),
    };
  }();
  return files;
}

std::string Decode(const TableFile& file) {
  auto plain = Corvane::AESTools::DecodeByAES(file.bytes);
  return plain ? std::string(plain->begin(), plain->end()) : std::string();
}

void BM_LoadAllTables(benchmark::State& state) {
  const auto& files = Files();
  state.SetLabel(usingBuiltIn ? "built-in tables" : "generated tables");
  engine::Log::SetConsole(false);
  for (auto _ : state) {
    for (const TableFile& file : files) DataTableManager::Instance().LoadIntoTable(file.kind, Decode(file));
    benchmark::DoNotOptimize(DataTableManager::GetItemData(1).ID);
  }
  engine::Log::SetConsole(true);
}

void BM_DecipherAndParseOnly(benchmark::State& state) {
  const auto& files = Files();
  state.SetLabel(usingBuiltIn ? "built-in tables" : "generated tables");
  for (auto _ : state) {
    for (const TableFile& file : files) {
      nlohmann::json parsed = nlohmann::json::parse(Decode(file), nullptr, false);
      benchmark::DoNotOptimize(parsed.size());
    }
  }
}

BENCHMARK(BM_DecipherAndParseOnly)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
