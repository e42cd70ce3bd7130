// Loading the built-in tables for the content check: source checked, built file deciphered, load watched in the log.
#include "tests/content/ContentTables.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/AESTools.h"
#include "core/DataTableManager.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "tools/table-pack/TablePack.h"

namespace {

// Set by ForceRun and read by Enabled. Nothing clears it, so once set it holds for the rest of the
// process.
bool forceRun = false;

// Gets the keys from the record type itself: a default record visits its own fields and only the
// names are kept. A field added to VisitFields is therefore accepted by CheckRows with no change
// here.
template <class T>
std::set<std::string> FieldNames() {
  std::set<std::string> names;
  T record{};
  record.VisitFields([&](const char* name, auto&) { names.insert(name); });
  return names;
}

// Ties a table's file name to its kind in the store and to the function that lists its keys. The
// keys are a function pointer, so each set is built only when rows are there to check.
struct Kind {
  const char* name;
  EnumDataTables kind;
  std::set<std::string> (*fields)();
};

// The order here is the order in which the tables load and in which Names lists them.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"item", EnumDataTables::ItemData, FieldNames<ItemData>},
      {"string", EnumDataTables::StringData, FieldNames<StringTableData>},
      {"dialogue", EnumDataTables::DialogueData, FieldNames<DialogueData>},
      {"forging", EnumDataTables::ForgingData, FieldNames<ForgingData>},
      {"npc", EnumDataTables::NpcData, FieldNames<NpcData>},
      {"stage", EnumDataTables::StageData, FieldNames<StageData>},
      {"level", EnumDataTables::LevelData, FieldNames<LevelData>},
      {"market", EnumDataTables::MarketData, FieldNames<MarketData>},
      {"mission", EnumDataTables::MissionData, FieldNames<MissionData>},
      {"platform", EnumDataTables::PlatformData, FieldNames<PlatformData>},
      {"map", EnumDataTables::MapData, FieldNames<MapData>},
      {"effects", EnumDataTables::EffectData, FieldNames<EffectData>},
  };
  return kinds;
}

const char* KindName(engine::LogKind kind) {
  switch (kind) {
    case engine::LogKind::Error: return "error";
    case engine::LogKind::Assert: return "assert";
    case engine::LogKind::Warning: return "warning";
    case engine::LogKind::Info: return "info";
    case engine::LogKind::Exception: return "exception";
  }
  return "?";
}

// Ids, repeats and keys of the source rows: a misspelt key would load silently as a default value.
void CheckRows(ContentTables::Table& table, const std::set<std::string>& fields) {
  const std::string file = "content/tables/" + table.name + ".json";
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const nlohmann::json& row = table.rows[i];
    const std::string where = file + " row " + std::to_string(i);
    auto id = row.find("ID");
    // The tests run left to right, so the value is read only once it is known to be an unsigned
    // number. It is read as 64 bits so that a huge ID cannot wrap into range: 4294967297 cut to 32
    // bits would pass as 1.
    if (id == row.end() || !id->is_number_unsigned() || id->get<uint64_t>() == 0 || id->get<uint64_t>() > 65535) {
      table.problems.push_back(where + ": ID missing or not a number from 1 to 65535");
    } else if (!table.ids.insert(id->get<uint32_t>()).second) {
      table.problems.push_back(where + ": repeated ID " + std::to_string(id->get<uint32_t>()) +
                               " (the game keeps only the first row)");
    }
    for (auto it = row.begin(); it != row.end(); ++it) {
      if (fields.count(it.key()) == 0) table.problems.push_back(where + ": unknown key \"" + it.key() + "\"");
    }
  }
}

}  // namespace

// Rows are checked whenever the source could be parsed, even if LoadOne then stopped at the built
// file, so one run reports both sorts of problem.
ContentTables::ContentTables() {
  for (const Kind& kind : Kinds()) {
    Table table;
    table.name = kind.name;
    table.kind = kind.kind;
    LoadOne(table);
    if (!table.rows.empty()) CheckRows(table, kind.fields());
    tables_.push_back(std::move(table));
  }
}

// Takes one table from source to store. Each early return records its reason and leaves loaded
// false, which is what NotLoaded looks at.
void ContentTables::LoadOne(Table& table) const {
  const std::string sourcePath = std::string(FORGE_CONTENT_TABLES) + "/" + table.name + ".json";
  std::ifstream source(sourcePath, std::ios::binary);
  if (!source) {
    table.problems.push_back("content/tables/" + table.name + ".json is missing: the table is not written yet");
    return;
  }
  const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  std::string error;
  if (!TablePack::Validate(text, &error)) {
    table.problems.push_back("content/tables/" + table.name + ".json " + error);
    return;
  }
  // This parse would throw on malformed text, so it has to follow Validate. The rows are set
  // before the built file is read, so they stay usable when that file is missing.
  table.rows = nlohmann::json::parse(text);

  const std::string builtPath = "json/" + table.name + ".bytes";
  std::optional<std::vector<uint8_t>> built = engine::Resources::ReadBytes(builtPath);
  if (!built) {
    table.problems.push_back(builtPath + " was not built: build the target content_tables");
    return;
  }
  // Catches what deciphering and loading log. Each captured line becomes a problem below, whatever
  // its kind, even a plain info line.
  engine::LogCapture capture;
  std::optional<std::vector<uint8_t>> plain = Corvane::AESTools::DecodeByAES(*built, &error);
  if (!plain) {
    table.problems.push_back(builtPath + " does not decipher: " + error);
    return;
  }
  const std::string decoded(plain->begin(), plain->end());
  // A stale file is reported but still loaded. The store then holds the built text, while rows and
  // ids come from the source.
  if (decoded != text) {
    table.problems.push_back(builtPath + " does not hold the text of its source: build the target content_tables");
  }
  DataTableManager::Instance().LoadIntoTable(table.kind, decoded);
  for (const engine::LogLine& line : capture.Lines()) {
    table.problems.push_back("loading " + table.name + " logged " + KindName(line.kind) + ": " + line.text);
  }
  // Judged by the store's own state, so a table can count as loaded and still have problems
  // listed.
  table.loaded =
      DataTableManager::Instance().DataState[static_cast<int>(table.kind)] == ReadDataState::HaveLoad;
  if (!table.loaded) table.problems.push_back("the table store did not take " + table.name + " as loaded");
}

// The constructor runs once, on the first call, and every later caller shares the same result.
const ContentTables& ContentTables::Get() {
  static const ContentTables tables;
  return tables;
}

bool ContentTables::Enabled() { return forceRun || std::filesystem::exists(FORGE_CONTENT_SWITCH); }

void ContentTables::ForceRun() { forceRun = true; }

// Built from Kinds alone, so asking for the names loads no table.
const std::vector<std::string>& ContentTables::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Kind& kind : Kinds()) list.push_back(kind.name);
    return list;
  }();
  return names;
}

// An unknown name gives an empty table that is not loaded, so Has answers false and NotLoaded
// lists the name as missing. It is static because a reference to it is returned.
const ContentTables::Table& ContentTables::Find(std::string_view name) const {
  for (const Table& table : tables_) {
    if (table.name == name) return table;
  }
  static const Table kNone;
  return kNone;
}

std::string ContentTables::NotLoaded(std::initializer_list<std::string_view> names) const {
  std::string missing;
  for (std::string_view name : names) {
    if (Find(name).loaded) continue;
    if (!missing.empty()) missing += ", ";
    missing += name;
  }
  return missing;
}

// The first line gives the full count even when the list is cut. With 75 problems it says 75,
// lists the first 60 and ends with "... and 15 more".
std::string ContentTables::Report(const std::vector<std::string>& problems) {
  std::string report = std::to_string(problems.size()) + " problem(s):";
  for (size_t i = 0; i < problems.size() && i < kReportLimit; ++i) report += "\n  " + problems[i];
  if (problems.size() > kReportLimit) {
    report += "\n  ... and " + std::to_string(problems.size() - kReportLimit) + " more";
  }
  return report;
}
