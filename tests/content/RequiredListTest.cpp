// The ids, groups and atlases that the code names, listed in tests/content/required/*.json, exist in the content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "core/DataTableManager.h"
#include "engine/Atlas.h"
#include "tests/content/ContentCheck.h"

namespace {

// Compares what the need lists ask for with the loaded content tables and atlas files. Each test
// takes the parsed lists from Lists() and walks them; the table tests go one section at a time
// through EachEntry, which hands a range-checked number and its place to a callback. Where a table
// may be missing, Ready is asked first, so that one absent table gives one summary instead of a
// failure for each entry. Findings gather as text in problems, so a single run shows many gaps,
// and EXPECT_NO_PROBLEMS at the end of each test turns them into a failure.
class RequiredList : public ContentCheck {
 protected:
  // Reads every need list; a list that does not parse is a problem of its own.
  std::vector<std::pair<std::string, nlohmann::json>> Lists() {
    std::vector<std::pair<std::string, nlohmann::json>> lists;
    // The set sorts the paths, because directory_iterator promises no order. Messages, and the
    // file blamed for a name that two lists share, thus stay the same from run to run.
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(FORGE_CONTENT_REQUIRED)) {
      if (entry.path().extension() == ".json") files.insert(entry.path());
    }
    for (const std::filesystem::path& file : files) {
      std::ifstream in(file);
      // The false switches exceptions off: broken or unreadable text gives a discarded value,
      // which is_object() rejects, so one bad file is reported and the others are still read.
      nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
      if (!list.is_object()) {
        problems.push_back(file.filename().string() + " is not a JSON object");
        continue;
      }
      lists.emplace_back(file.filename().string(), std::move(list));
    }
    return lists;
  }

  // Whether the table loaded; if not, one problem counts the entries of the section that wait for it.
  bool Ready(const std::vector<std::pair<std::string, nlohmann::json>>& lists, const char* section, const char* field,
             std::string_view table) {
    if (Tables().Find(table).loaded) return true;
    size_t waiting = 0;
    // Counting through EachEntry applies the same filters as the real check, so a malformed number
    // is reported even while the table is missing, and is not counted as waiting. If nothing
    // waits, the missing table is no problem here.
    EachEntry(lists, section, field, [&](const nlohmann::json&, uint32_t, const std::string&) { ++waiting; });
    if (waiting != 0) {
      problems.push_back(std::string(table) + " is not loaded: " + std::to_string(waiting) + " entries of the \"" +
                         section + "\" lists wait for it");
    }
    return false;
  }

  // Each entry of a need list's section that carries the given number field, with where it stands.
  template <class Check>
  void EachEntry(const std::vector<std::pair<std::string, nlohmann::json>>& lists, const char* section,
                 const char* field, Check check) {
    for (const auto& [file, list] : lists) {
      auto entries = list.find(section);
      // A list need not have every section; an absent one, or one that is not an array, gives no
      // entries and no problem.
      if (entries == list.end() || !entries->is_array()) continue;
      for (size_t i = 0; i < entries->size(); ++i) {
        const nlohmann::json& entry = (*entries)[i];
        // The index counts all elements of the array, skipped ones too, so "items[2]" is the third
        // element as the file shows it.
        const std::string where = file + " " + section + "[" + std::to_string(i) + "]";
        // Entries of prose alone describe what the writers must do and are not checked here.
        if (!entry.is_object() || !entry.contains(field)) continue;
        const nlohmann::json& value = entry[field];
        // The type test must come first, since get() throws on a value that is not a number. It
        // also turns away negative and fractional numbers. Comparing as 64 bits before narrowing
        // keeps a huge value from wrapping into the range.
        if (!value.is_number_unsigned() || value.get<uint64_t>() > 65535) {
          problems.push_back(where + ": " + field + " is not a number from 0 to 65535");
          continue;
        }
        check(entry, value.get<uint32_t>(), where);
      }
    }
  }
};

TEST_F(RequiredList, NamedRowsExist) {
  // No table is required up front, so the ids of the tables already written are checked while others are missing.
  const auto lists = Lists();
  // Pairs the section name used in the lists with the table name; the two can differ, as "strings"
  // and "string" do. A section missing from this array has its ids checked by no loop here.
  const std::pair<const char*, const char*> sections[] = {
      {"strings", "string"}, {"items", "item"},       {"effects", "effects"}, {"npc", "npc"},
      {"stage", "stage"},    {"mission", "mission"},  {"forging", "forging"}, {"market", "market"},
      {"platform", "platform"}, {"map", "map"}};
  for (auto [section, table] : sections) {
    if (!Ready(lists, section, "id", table)) continue;
    EachEntry(lists, section, "id", [&](const nlohmann::json&, uint32_t id, const std::string& where) {
      RefNeeded(table, id, where);
    });
  }
  EachEntry(lists, "effects", "group", [&](const nlohmann::json& entry, uint32_t group, const std::string& where) {
    // An entry without an id asks for row 0. A result whose ID is 0 is passed over, because the
    // loop above already deals with ids that have no row.
    const EffectData& row = DataTableManager::GetEffDataData(entry.value("id", 0u));
    if (row.ID != 0 && row.Kind != group) {
      problems.push_back(where + ": effect " + std::to_string(row.ID) + " has Kind " + std::to_string(row.Kind) +
                         " instead of " + std::to_string(group));
    }
  });
  EXPECT_NO_PROBLEMS();
}

TEST_F(RequiredList, NamedTextsKeepTheirPlaceholdersInEveryLanguage) {
  if (!Need({"string"})) return;
  const auto lists = Lists();
  // Matches a percent sign and one lower-case letter, such as %s or %d. Forms with digits between
  // them, such as %02d, are not seen.
  const std::regex placeholder("%[a-z]");
  std::map<uint32_t, StringTableData> rows;
  // emplace keeps the first row of an ID and ignores later duplicates.
  for (StringTableData& row : Tables().Rows<StringTableData>("string")) rows.emplace(row.ID, std::move(row));
  EachEntry(lists, "strings", "id", [&](const nlohmann::json& entry, uint32_t id, const std::string& where) {
    auto row = rows.find(id);
    if (row == rows.end() || !entry.contains("en") || !entry["en"].is_string()) return;
    // The regex iterators point into this string, so it needs a name and must outlive the loop; a
    // temporary would leave them dangling.
    const std::string en = entry["en"].get<std::string>();
    // Each occurrence is searched on its own, without counting: for "%d of %d" a text with a
    // single %d passes, and a text with none is reported twice.
    for (auto it = std::sregex_iterator(en.begin(), en.end(), placeholder); it != std::sregex_iterator(); ++it) {
      for (size_t language = 0; language < row->second.Content.size(); ++language) {
        if (row->second.Content[language].find(it->str()) == std::string::npos) {
          problems.push_back(where + ": string " + std::to_string(id) + " lacks " + it->str() + " in column " +
                             std::to_string(language));
        }
      }
    }
  });
  EXPECT_NO_PROBLEMS();
}

TEST_F(RequiredList, NamedGroupsAndLevelCurvesAreFilled) {
  const auto lists = Lists();
  auto effectGroup = [&](const nlohmann::json& entry, uint32_t group, const std::string& where) {
    const size_t want = entry.value("min_rows", 1u);
    // The range test stands before the cast, which would turn group 355 into 99 and let an
    // existing group answer for it.
    const size_t have = group > 255 ? 0 : DataTableManager::GetEffectGroup(static_cast<uint8_t>(group)).size();
    if (have < want) {
      problems.push_back(where + ": effect group " + std::to_string(group) + " has " + std::to_string(have) +
                         " row(s), needs " + std::to_string(want));
    }
  };
  auto dialogueGroup = [&](const nlohmann::json&, uint32_t group, const std::string& where) {
    // The cast loses nothing, because EachEntry passes on no number above 65535.
    if (DataTableManager::GetDialogueGroup(static_cast<uint16_t>(group)).empty()) {
      problems.push_back(where + ": dialogue group " + std::to_string(group) + " has no line");
    }
  };
  auto marketGroup = [&](const nlohmann::json&, uint32_t group, const std::string& where) {
    if (group > 255 || DataTableManager::GetMarketGroup(static_cast<uint8_t>(group)).empty()) {
      problems.push_back(where + ": market group " + std::to_string(group) + " has no goods");
    }
  };
  const auto levels = Tables().Rows<LevelData>("level");
  auto levelCurve = [&](const nlohmann::json& entry, uint32_t group, const std::string& where) {
    int first = 0;
    int last = 0;
    const std::string range = entry.value("levels", std::string());
    // sscanf returns how many numbers it read: "1..99" gives 2, "5" gives 1 and an empty text
    // gives a negative result. A reversed range such as "9..1" is refused too, as the loop below
    // would check nothing and pass.
    if (std::sscanf(range.c_str(), "%d..%d", &first, &last) != 2 || first > last) {
      problems.push_back(where + ": levels \"" + range + "\" is not a range like \"1..99\"");
      return;
    }
    std::vector<int> missing;
    // Both ends are included. For "1..3" with good rows at 1 and 3, missing holds just 2, and the
    // message says 1 level, the first 2.
    for (int lv = first; lv <= last; ++lv) {
      auto row = std::find_if(levels.begin(), levels.end(),
                              [&](const LevelData& step) { return step.group == group && step.Lv == lv; });
      // The first row of a level is the one the game reads.
      if (row == levels.end() || row->NextExp == 0) missing.push_back(lv);
    }
    if (!missing.empty()) {
      problems.push_back(where + ": level curve " + std::to_string(group) + " lacks a row with NextExp above 0 at " +
                         std::to_string(missing.size()) + " level(s), the first " + std::to_string(missing.front()));
    }
  };
  if (Ready(lists, "effect_groups", "group", "effects")) EachEntry(lists, "effect_groups", "group", effectGroup);
  if (Ready(lists, "dialogue_groups", "group", "dialogue")) EachEntry(lists, "dialogue_groups", "group", dialogueGroup);
  if (Ready(lists, "market", "group", "market")) EachEntry(lists, "market", "group", marketGroup);
  if (Ready(lists, "level_groups", "group", "level")) EachEntry(lists, "level_groups", "group", levelCurve);
  EXPECT_NO_PROBLEMS();
}

TEST_F(RequiredList, NamedAtlasesExist) {
  const auto lists = Lists();
  // Shared by all lists, so an atlas named in several files is loaded once and reported under the
  // first file that names it.
  std::set<std::string> checked;
  for (const auto& [file, list] : lists) {
    // value() works on objects alone, which Lists() has made sure of; a list without the section
    // gives an empty array and no passes.
    for (const nlohmann::json& entry : list.value("atlases", nlohmann::json::array())) {
      const std::string name = entry.value("name", std::string());
      // A name with a <placeholder> stands for a family of atlases, checked with the sprites that use them.
      if (name.empty() || name.find('<') != std::string::npos || !checked.insert(name).second) continue;
      engine::LogCapture quiet;
      if (!engine::Atlas::Load(name)) {
        problems.push_back(file + ": atlas Atlas/" + name + ".json is missing or malformed");
      }
    }
  }
  EXPECT_NO_PROBLEMS();
}

}  // namespace
