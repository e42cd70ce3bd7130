// Whole-table rules the code relies on: five texts per string, filled draw groups, monsters on every tower level.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "core/DataTableManager.h"
#include "tests/content/ContentCheck.h"

namespace {

// Levels as "1-9, 20" for a failure message; levels one step apart join into a range.
std::string Ranges(const std::vector<int>& levels, int step = 1) {
  std::string text;
  // i marks the start of a run and the inner loop moves j to its end. With step 1, {1, 2, 3, 20}
  // gives "1-3, 20"; the levels must come in ascending order for runs to join.
  for (size_t i = 0; i < levels.size();) {
    size_t j = i;
    while (j + 1 < levels.size() && levels[j + 1] == levels[j] + step) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(levels[i]);
    if (j > i) text += "-" + std::to_string(levels[j]);
    i = j + 1;
  }
  return text;
}

uint64_t TotalWeight(const std::vector<EffectData>& rows) {
  // Summed in 64 bits, so that large weights cannot wrap round to 0, which the callers read as a
  // group that nothing can be drawn from. An empty list gives 0 as well.
  uint64_t total = 0;
  for (const EffectData& row : rows) total += row.ParmC;
  return total;
}

uint64_t TotalWeight(const std::vector<NpcData>& rows) {
  uint64_t total = 0;
  for (const NpcData& row : rows) total += row.AppearRate;
  return total;
}

class StringCheck : public ContentCheck {
 protected:
  // String 48001 holds "first/last" of the loading tips, which are drawn from that range, in every column.
  static constexpr uint16_t kTipRange = 48001;

  // Every column must parse and equal column 0 before the range is used. The row needs at least
  // one text, which the caller ensures by testing the column count first.
  void CheckTipRange(const StringTableData& row) {
    for (const std::string& text : row.Content) {
      int first = 0;
      int last = 0;
      const char* end = text.data() + text.size();
      auto [slash, error] = std::from_chars(text.data(), end, first);
      // slash is compared with end before it is read. The second call must stop exactly at end, so
      // "10/12 " fails. In "10/" or with a number too large for int, last stays 0, and first <=
      // last turns the text away.
      const bool parsed = error == std::errc() && slash != end && *slash == '/' &&
                          std::from_chars(slash + 1, end, last).ptr == end && first >= 1 && first <= last &&
                          last <= 65535;
      if (!parsed || text != row.Content[0]) {
        problems.push_back("string 48001 must be \"first/last\" tip ids, the same in every column; it is \"" +
                           text + "\"");
        return;
      }
    }
    int first = 0;
    int last = 0;
    // Column 0 passed the strict parse above, so both numbers are sure to be read here. "10/12"
    // then looks up strings 10, 11 and 12.
    std::sscanf(row.Content[0].c_str(), "%d/%d", &first, &last);
    for (int id = first; id <= last; ++id) Ref("string", static_cast<uint32_t>(id), "tip range of string 48001");
  }
};

TEST_F(StringCheck, EveryStringHasFiveTextsAndTheTipRangeNamesTips) {
  if (!Need({"string"})) return;
  for (const StringTableData& row : Tables().Rows<StringTableData>("string")) {
    if (row.Content.size() != StringTableData::kLanguageCount) {
      problems.push_back("string " + std::to_string(row.ID) + " has " + std::to_string(row.Content.size()) +
                         " texts instead of five");
      // A row with the wrong number of texts goes no further: its column numbers would mislead,
      // and CheckTipRange reads Content[0].
      continue;
    }
    for (size_t language = 0; language < row.Content.size(); ++language) {
      if (row.Content[language].empty()) {
        problems.push_back("string " + std::to_string(row.ID) + " has an empty text in column " +
                           std::to_string(language));
      }
    }
    if (row.ID == kTipRange) CheckTipRange(row);
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(ContentCheck, EveryDrawnGroupHasRowsAndWeight) {
  if (!Need({"effects"})) return;
  struct Group {
    int group;
    size_t minRows;
    // False marks a group that is checked for its number of rows alone, so a total weight of 0 is
    // accepted there.
    bool weighted;
  };
  // No group here is above 255, so the cast to uint8_t below is exact; a larger number would
  // silently check another group.
  const Group groups[] = {{99, 1, false},  {111, 1, false}, {150, 1, false}, {215, 1, true},  {216, 1, false},
                          {217, 1, true},  {218, 1, true},  {219, 1, false}, {220, 2, true},  {221, 1, true},
                          {222, 1, true},  {224, 1, true},  {225, 1, true},  {226, 1, true},  {228, 1, true},
                          {229, 1, true},  {246, 1, true},  {247, 1, true},  {248, 1, true},  {249, 1, true},
                          {250, 1, true},  {255, 1, true}};
  for (const Group& want : groups) {
    std::vector<EffectData> rows = DataTableManager::GetEffectGroup(static_cast<uint8_t>(want.group));
    if (rows.size() < want.minRows) {
      problems.push_back("effect group " + std::to_string(want.group) + " has " + std::to_string(rows.size()) +
                         " row(s), needs " + std::to_string(want.minRows));
    } else if (want.weighted && TotalWeight(rows) == 0) {
      problems.push_back("effect group " + std::to_string(want.group) + " has a total weight (ParmC) of 0");
    }
  }
  // Random forging weighs its result rows by the mix of material types in the filled slots (1 to 8).
  for (int group = 251; group <= 254; ++group) {
    std::vector<EffectData> rows = DataTableManager::GetEffectGroup(static_cast<uint8_t>(group));
    std::vector<std::string> deadMixes;
    // The three loops visit each split of 1 to 8 filled slots over three material types, 164 mixes
    // for each group. The weights depend on the mix, so a group can work for one and have nothing
    // to draw for another.
    for (int m0 = 0; m0 <= 8; ++m0) {
      for (int m1 = 0; m0 + m1 <= 8; ++m1) {
        for (int m2 = 0; m0 + m1 + m2 <= 8; ++m2) {
          if (m0 + m1 + m2 == 0) continue;
          uint64_t total = 0;
          for (const EffectData& row : rows) total += row.GetForgingRate({m0, m1, m2});
          if (total == 0) deadMixes.push_back(std::to_string(m0) + "/" + std::to_string(m1) + "/" + std::to_string(m2));
        }
      }
    }
    if (!deadMixes.empty()) {
      // Only the count and the first dead mix are printed, to keep a group that fails for many
      // mixes down to one line.
      problems.push_back("random-forging group " + std::to_string(group) + " weighs 0 for " +
                         std::to_string(deadMixes.size()) + " material-type mixes, e.g. " + deadMixes.front());
    }
  }
  EXPECT_NO_PROBLEMS();
}

TEST_F(ContentCheck, EveryTowerLevelHasMonsterAndEveryTenthAnMvpCandidate) {
  if (!Need({"npc"})) return;
  // The tower draws monsters of a class whose Lv is below the tower level, weighted by AppearRate.
  constexpr int kTopLevel = 600;
  std::vector<int> noMonster;
  std::vector<int> noMvp;
  for (int level = 1; level <= kTopLevel; ++level) {
    // A total of 0 covers both cases: no candidate at all, and candidates that all have an
    // AppearRate of 0.
    if (TotalWeight(DataTableManager::GetAllNpc(0, level)) == 0) noMonster.push_back(level);
    if (level % 10 == 0 && TotalWeight(DataTableManager::GetAllNpc(2, level)) == 0) noMvp.push_back(level);
  }
  EXPECT_TRUE(noMonster.empty()) << "tower levels without a normal monster (LevelWeight 0, Lv below the level, "
                                    "AppearRate above 0): "
                                 << Ranges(noMonster);
  // The step of 10 lets neighbouring boss levels join: 10, 20 and 30 print as "10-30".
  EXPECT_TRUE(noMvp.empty()) << "boss levels without an MVP (LevelWeight 2, Lv below the level, AppearRate above 0): "
                             << Ranges(noMvp, 10);
}

}  // namespace
