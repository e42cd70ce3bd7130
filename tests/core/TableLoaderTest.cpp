// The table loader: conversion rules, repeated and missing ids, load states and the lookups, on small fixture tables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/AESTools.h"
#include "core/DataTableManager.h"
#include "core/EnumClassValue.h"
#include "core/GameMain.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "tests/support/TestWorld.h"

namespace {

// Feeds table texts to the DataTableManager singleton and checks the rows, load states and log
// lines that result. Some tests run a fixture through encryption and decryption first, others pass
// short JSON directly to LoadIntoTable. Loading replaces the rows of one kind, and the static
// lookups then read them; a test must therefore load its table before it asks. Lookups that depend
// on language, player name or stage take these from the save of a GameMain, so those tests create
// one. Log captures are opened just before the step whose lines they count.
std::string ReadFixture(const std::string& name) { return test_support::ReadFixture("tables/" + name); }

// Loads a fixture the way start-up does: enciphered into a table file, deciphered, then handed to the loader.
void LoadEnciphered(EnumDataTables kind, const std::string& fixture) {
  std::string json = ReadFixture(fixture);
  // An ASSERT here leaves this helper but not the test that called it, which then goes on without
  // the table and fails at its own checks.
  ASSERT_FALSE(json.empty()) << fixture;
  auto file = Corvane::AESTools::EncodeByAES(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
  ASSERT_TRUE(file.has_value());
  auto plain = Corvane::AESTools::DecodeByAES(*file);
  ASSERT_TRUE(plain.has_value());
  DataTableManager::Instance().LoadIntoTable(kind, std::string(plain->begin(), plain->end()));
}

class TableLoader : public ::testing::Test {
 protected:
  test_support::GameWorld world{7};
};

TEST_F(TableLoader, ConvertsEachFieldByTheTableRulesAndKeepsTheRowWhenAFieldFails) {
  engine::LogCapture log;
  LoadEnciphered(EnumDataTables::ItemData, "item_rules.json");

  struct Case {
    uint32_t id;
    uint16_t dmg;
    uint16_t spd;
    const char* why;
  };
  // Halves round to the even neighbour: 1.5 and 2.5 both give 2. A field that fails keeps 0 while
  // the others in its row still load, as row 2 shows with Spd 7.
  const Case cases[] = {
      {1, 65535, 0, "65535 fits a 16-bit field"},
      {2, 0, 7, "65536 does not fit; the rest of the row loads"},
      {3, 2, 0, "1.5 rounds to 2"},
      {4, 2, 0, "2.5 rounds to even"},
      {5, 12, 0, "decimal text parses"},
      {6, 0, 3, "bad text fails"},
      {7, 1, 0, "true is 1"},
      {8, 0, 2, "null leaves the field"},
      {9, 0, 4, "keys of other case and unknown keys are ignored"},
      {10, 0, 0, "a negative number does not fit an unsigned field"},
      {15, 0, 0, "a list does not convert to a number"},
      {16, 0, 0, "a number with an exponent but no '.' reads as 0"},
      {18, 0, 0, "an integer beyond 64 bits signed reads as 0"},
  };
  for (const Case& c : cases) {
    const ItemData& row = DataTableManager::GetItemData(c.id);
    EXPECT_EQ(row.ID, c.id) << c.why;
    EXPECT_EQ(row.Dmg, c.dmg) << c.why;
    EXPECT_EQ(row.Spd, c.spd) << c.why;
  }
  // A text field takes other JSON values too: the number 12 becomes "12", and a flag becomes
  // "True" with a capital.
  EXPECT_EQ(DataTableManager::GetItemData(11).Art2D, "12");
  EXPECT_EQ(DataTableManager::GetItemData(12).Art2D, "True");
  // The largest value of an unsigned 32-bit price loads; the value in row 14 does not fit and
  // leaves 0.
  EXPECT_EQ(DataTableManager::GetItemData(13).Price, 4294967295u);
  EXPECT_EQ(DataTableManager::GetItemData(14).Price, 0u);
  EXPECT_EQ(DataTableManager::GetItemData(17).Art2D, "a\\nb") << "only the string table turns \\n into a line break";

  // Five failing fields (rows 2, 6, 10, 14, 15) log six lines each; two repeated keys log one each.
  EXPECT_EQ(log.Count(engine::LogKind::Error), 5 * 6 + 2);
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "Dmg : Value was either too large or too small for UInt16."));
  // DataState is indexed by the table kind, here 1 for ItemData.
  EXPECT_EQ(DataTableManager::Instance().DataState[1], ReadDataState::HaveLoad);
}

TEST_F(TableLoader, KeepsTheFirstRowOfARepeatedIdAndLogsTheKey) {
  engine::LogCapture log;
  LoadEnciphered(EnumDataTables::ItemData, "item_rules.json");
  EXPECT_EQ(DataTableManager::GetItemData(1).Dmg, 65535) << "the later row with id 1 is dropped";
  EXPECT_EQ(DataTableManager::GetItemData(0).Dmg, 3) << "rows without an id share key 0; the first stays";
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "List<ItemData>  重複的Key:1  content:ItemData"));
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "重複的Key:0"));
  // Non-object elements of the array are skipped: 18 numbered rows plus the one of key 0.
  EXPECT_EQ(DataTableManager::GetItemByType(0).size(), 19u);
}

TEST_F(TableLoader, ConvertsFlagsAndTextsAndListsOfText) {
  engine::LogCapture log;
  LoadEnciphered(EnumDataTables::DialogueData, "dialogue_flags.json");
  EXPECT_TRUE(DataTableManager::GetDialogueData(1).UseShake) << "flag text in any case";
  EXPECT_TRUE(DataTableManager::GetDialogueData(2).UseShake) << "non-zero number";
  EXPECT_FALSE(DataTableManager::GetDialogueData(3).UseShake) << "0.0";
  EXPECT_FALSE(DataTableManager::GetDialogueData(4).UseShake) << "other text fails";
  EXPECT_EQ(DataTableManager::GetDialogueData(5).PicRight, "False");
  // Row 4 is the one field that fails, and a failed field logs six lines.
  EXPECT_EQ(log.Count(engine::LogKind::Error), 6);

  LoadEnciphered(EnumDataTables::StringData, "string.json");
  GameMain game;
  const std::vector<std::string> expected = {"a", "", "7", "True", "e"};
  // The list position is the language index, so stepping through the languages reads the converted
  // entries one by one.
  for (int language = 0; language < 5; ++language) {
    game.saveData.LanguageSet = language;
    EXPECT_EQ(DataTableManager::GetTableString(5), expected[language]) << "null, number and flag in a list of texts";
  }
  EXPECT_EQ(DataTableManager::GetTableStringDebug(1), "one\ntwo") << "backslash-n becomes a line break";
}

TEST_F(TableLoader, TextOfAStringIdFollowsTheSaveLanguageAndName) {
  LoadEnciphered(EnumDataTables::StringData, "string.json");
  GameMain game;
  // GetTableString is given nothing but the id; changing the save here changes its next answer
  // without reloading the table.
  game.saveData.LanguageSet = 2;
  game.saveData.PlayerName = "Rin";
  EXPECT_EQ(DataTableManager::GetTableString(1), "Hello Rin, Rin!");
  game.saveData.PlayerName.clear();
  EXPECT_EQ(DataTableManager::GetTableString(1), "Hello , !") << "an unset name removes each %n";
  EXPECT_EQ(DataTableManager::GetTableString(99), "") << "missing id";
  EXPECT_EQ(DataTableManager::GetTableString(2), "") << "empty entry";
  EXPECT_EQ(DataTableManager::GetTableString(3), "") << "a row with fewer languages than the index";
  EXPECT_EQ(DataTableManager::GetTableString(4), "") << "an empty list of texts";
  // An index past the end has to give empty text. The save's own repair has not run here, so the
  // lookup cannot count on a valid language.
  game.saveData.LanguageSet = 9;
  EXPECT_EQ(DataTableManager::GetTableString(1), "") << "a language index out of range";
  game.saveData.LanguageSet = 0;
  EXPECT_EQ(DataTableManager::GetTableString(1), "one\ntwo");
}

TEST_F(TableLoader, TableTextsThatGiveNoRows) {
  struct Case {
    const char* text;
    bool absent;
    int errors;
    const char* why;
  };
  const Case cases[] = {
      {"[]", false, 0, "an empty array"},
      {"", true, 1, "empty text makes the table absent"},
      {"not json", false, 0, "unreadable text"},
      {"\xEF\xBB\xBF[{\"ID\":1}]", false, 0, "a byte-order mark gives no value"},
      {"[{\"ID\":1", false, 0, "a cut-off array"},
      {"42", false, 0, "a bare number"},
  };
  for (const Case& c : cases) {
    // This row gives the load under test something to remove; without it, ID 0 and group 0
    // afterwards would prove nothing.
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::MarketData, "[{\"ID\":5,\"Group\":3}]");
    // The load above has already set HaveLoad, so the state is put back to let the last check show
    // that the second load sets it again.
    DataTableManager::Instance().SetFileState(EnumDataTables::MarketData, ReadDataState::Loading);
    engine::LogCapture log;
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::MarketData, c.text);
    // A lookup that finds no row answers with one whose ID is 0, so callers test the ID.
    EXPECT_EQ(DataTableManager::GetMarketData(5).ID, 0) << c.why << ": the old rows are gone";
    EXPECT_EQ(DataTableManager::GetLastMarketGroupID(), 0) << c.why;
    EXPECT_EQ(log.Count(engine::LogKind::Error), c.errors) << c.why;
    EXPECT_EQ(DataTableManager::Instance().DataState[8], ReadDataState::HaveLoad) << c.why;
  }
}

TEST_F(TableLoader, ReadsOnlyTheFirstValueAndRefusesASingleObject) {
  // Leading white space is skipped and reading stops after the closing bracket, so the broken rest
  // does no harm.
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::MapData, " \n[{\"ID\":4}] trailing {");
  EXPECT_EQ(DataTableManager::GetMapData().size(), 1u);

  DataTableManager::Instance().SetFileState(EnumDataTables::MapData, ReadDataState::Loading);
  engine::LogCapture log;
  // Valid JSON of the wrong shape is treated more strictly than unreadable text: the rows are gone
  // in both cases, but here the state stays Loading and the table goes on counting as unfinished.
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::MapData, "{\"ID\":4}");
  EXPECT_TRUE(DataTableManager::GetMapData().empty());
  EXPECT_EQ(log.Count(engine::LogKind::Error), 1);
  EXPECT_EQ(DataTableManager::Instance().DataState[11], ReadDataState::Loading) << "the state is unchanged";
}

TEST_F(TableLoader, ALaterLoadReplacesEveryRow) {
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::PlatformData, "[{\"ID\":1},{\"ID\":2},{\"ID\":3}]");
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::PlatformData, "[{\"ID\":9}]");
  std::vector<PlatformData> pages = DataTableManager::GetHelpData();
  // Asserted because the next line indexes the list.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].ID, 9);
  EXPECT_EQ(DataTableManager::GetEffDataData(1).ID, 0);
}

TEST_F(TableLoader, ListLookupsKeepFileOrder) {
  LoadEnciphered(EnumDataTables::StageData, "stage.json");
  std::vector<uint16_t> order;
  for (const StageData& stage : DataTableManager::GetAllStage()) order.push_back(stage.ID);
  // Sorting must be stable, or stages of equal level could change places between runs or
  // libraries.
  EXPECT_EQ(order, (std::vector<uint16_t>{4, 2, 5, 1, 3})) << "by Level, equal levels in file order";

  DataTableManager::Instance().LoadIntoTable(
      EnumDataTables::EffectData,
      R"([{"ID":30,"Kind":7},{"ID":10,"Kind":8},{"ID":20,"Kind":7},{"ID":5,"Kind":7}])");
  std::vector<uint16_t> group;
  for (const EffectData& row : DataTableManager::GetEffectGroup(7)) group.push_back(row.ID);
  // Filtering by kind keeps the order of the file, 30, 20, 5, and does not sort by ID.
  EXPECT_EQ(group, (std::vector<uint16_t>{30, 20, 5}));

  DataTableManager::Instance().LoadIntoTable(
      EnumDataTables::NpcData, R"([{"ID":1,"LevelWeight":0,"Lv":3},{"ID":2,"LevelWeight":0,"Lv":9},
                                   {"ID":3,"LevelWeight":1,"Lv":1},{"ID":4,"LevelWeight":0,"Lv":1}])");
  std::vector<uint16_t> npcs;
  // The first argument selects LevelWeight, the second limits Lv: row 2 is dropped for level 9 and
  // row 3 for weight 1.
  for (const NpcData& row : DataTableManager::GetAllNpc(0, 5)) npcs.push_back(row.ID);
  EXPECT_EQ(npcs, (std::vector<uint16_t>{1, 4}));
  GameMain game;
  game.saveData.battleSave.StageLevel = 10;
  // Without a limit the stage level of 10 takes its place, so row 2 with level 9 now passes and
  // three rows remain.
  EXPECT_EQ(DataTableManager::GetAllNpc(0).size(), 3u) << "below the current battle's stage level";
}

TEST_F(TableLoader, LevelLookupWithoutARowLogsAndGivesNothing) {
  LoadEnciphered(EnumDataTables::LevelData, "level.json");
  // Asserted because the next line dereferences the pointer. Level rows come back as pointers, and
  // a missing one is null, so callers must check before reading NextExp.
  ASSERT_NE(DataTableManager::GetLvData(1, 2), nullptr);
  EXPECT_EQ(DataTableManager::GetLvData(1, 2)->NextExp, 20u);
  engine::LogCapture log;
  EXPECT_EQ(DataTableManager::GetLvData(0, 5), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "找不到資料 group:0  lv: 5"));
}

TEST_F(TableLoader, KindsByFileNameAndLoadStates) {
  // The match is exact in case and follows the file names, so the plural "effects" maps to
  // EffectData while "Item" gives None.
  EXPECT_EQ(EnumClassValue::GetEnumDataTables("effects"), EnumDataTables::EffectData);
  EXPECT_EQ(EnumClassValue::GetEnumDataTables("item"), EnumDataTables::ItemData);
  EXPECT_EQ(EnumClassValue::GetEnumDataTables("Item"), EnumDataTables::None);
  EXPECT_EQ(EnumClassValue::GetFileName(EnumDataTables::StringData), "string");

  engine::LogCapture log;
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::None, "[]");
  EXPECT_TRUE(log.Contains(engine::LogKind::Info, " Table 類型(None)尚未讀取"));

  DataTableManager& manager = DataTableManager::Instance();
  // Starts from a known state: all entries loaded, then two set back by hand.
  for (int i = 0; i < kEnumDataTablesCount; ++i) manager.DataState[i] = ReadDataState::HaveLoad;
  manager.DataState[3] = ReadDataState::Loading;
  manager.DataState[5] = ReadDataState::Loading;
  // Two of thirteen counted tables are unfinished, so progress is 11/13, about 0.846.
  EXPECT_FLOAT_EQ(manager.GetLoadingProgress(), 1.0f - 2.0f / 13.0f);
  EXPECT_EQ(manager.RestUnloadTable(), 2);
  EXPECT_FALSE(manager.AllLoaded());
  // Settles entry 3, the one still Loading besides entry 5. An unreadable table must not keep the
  // loading step waiting for good.
  manager.LoadTableError(EnumDataTables::DialogueData, TableErrorKind::NotFound);
  manager.DataState[5] = ReadDataState::HaveLoad;
  // If entry 0, the None kind, were counted, this Unload would make AllLoaded false.
  manager.DataState[0] = ReadDataState::Unload;
  EXPECT_TRUE(manager.AllLoaded()) << "entry 0 is not looked at; a read error counts as done";
}

}  // namespace
