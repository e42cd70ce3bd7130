// The run-time save store: slot order of the collections, load and save of the bag, get-or-create, daily reset, score.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/OrderedMap.h"
#include "core/SaveLoadData.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/RecordJson.h"
#include "tests/support/TestWorld.h"

namespace {

// Lists the keys in iteration order, which is slot order and not sorted or insertion order. The
// tests compare this list because the save is written in the same order.
template <class Key, class Value>
std::vector<Key> Keys(const OrderedMap<Key, Value>& map) {
  std::vector<Key> keys;
  for (const auto& entry : map) keys.push_back(entry.key);
  return keys;
}

// A one-unit item record whose uid serves as its key in the bag. The item id matters little to the
// order tests, so it has a default.
ItemAbility Stack(uint64_t uid, uint16_t id = 101) {
  ItemAbility ability;
  ability.ID = id;
  ability.Uid = uid;
  ability.Amount = 1;
  return ability;
}

// Keys 1 to 5 fill slots 0 to 4. Removing 2 and then 4 frees slots 1 and 3, and the freed slots
// are handed out last in, first out: 6 goes to slot 3, 7 to slot 1, and 8 needs a new slot.
TEST(OrderedMap, AnAddAfterRemovalsTakesTheMostRecentlyFreedSlot) {
  OrderedMap<uint64_t, int> map;
  for (uint64_t key = 1; key <= 5; ++key) map.TryAdd(key, 0);
  map.Remove(2);
  map.Remove(4);
  map.TryAdd(6, 0);  // slot of 4
  map.TryAdd(7, 0);  // slot of 2
  map.TryAdd(8, 0);  // a new slot at the end
  EXPECT_EQ(Keys(map), (std::vector<uint64_t>{1, 7, 3, 6, 5, 8}));

  map.Set(3, 30);  // a present key keeps its slot
  EXPECT_EQ(Keys(map), (std::vector<uint64_t>{1, 7, 3, 6, 5, 8}));
  EXPECT_EQ(*map.Find(3), 30);
  // Adding a present key reports false and leaves the stored 30 alone, unlike Set, which
  // overwrites it.
  EXPECT_FALSE(map.TryAdd(3, 99).second);
  EXPECT_EQ(*map.Find(3), 30);
  EXPECT_FALSE(map.Remove(42));

  // Clearing also starts the slot order over, so the next keys come out in the order they are
  // added.
  map.Clear();
  map.TryAdd(9, 0);
  map.TryAdd(10, 0);
  EXPECT_EQ(Keys(map), (std::vector<uint64_t>{9, 10}));
}

// Callers hold references into the map, as with the records returned by GetEffValue. The write
// through the early reference must reach the stored value even after a thousand adds have made the
// map grow.
TEST(OrderedMap, ValuesKeepTheirAddressAcrossLaterAdds) {
  OrderedMap<std::string, int> map;
  int& first = *map.TryAdd("first", 1).first;
  for (int i = 0; i < 1000; ++i) map.TryAdd("k" + std::to_string(i), i);
  first = 5;
  EXPECT_EQ(*map.Find("first"), 5);
  EXPECT_EQ(map.Size(), 1001u);
}

// Every test here runs over three tiny tables, so the scores and resets can be worked out by hand.
// ParmB is the start value of an effect record, and the three effect rows of Kind 99 are the ones
// the daily reset clears.
class GameMainStore : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTables(R"([{"ID":10009,"ParmB":4},{"ID":10006,"ParmB":0},{"ID":10007,"ParmB":0},{"ID":10008,"ParmB":0},
                   {"ID":10010,"ParmB":0},{"ID":9901,"Kind":99},{"ID":9902,"Kind":99},{"ID":9903,"Kind":99}])",
               R"([{"ID":101,"Kind":1,"State":0},{"ID":102,"Kind":1,"State":1},{"ID":201,"Kind":2,"State":0},
                   {"ID":301,"Kind":3,"State":1},{"ID":901,"Kind":9},{"ID":902,"Kind":9}])",
               R"([{"ID":1,"UseByIllustration":true},{"ID":2,"UseByIllustration":true},{"ID":3}])");
  }
  static void LoadTables(std::string_view effects, std::string_view items, std::string_view npcs) {
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::EffectData, effects);
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::ItemData, items);
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::NpcData, npcs);
  }

  // Loads a controller from the JSON save text, as start-up does.
  static void LoadFrom(GameMain& game, const std::string& json) {
    engine::Prefs::SetString(SaveLoadData::SAVE_NAME_J, json);
    game.LoadData();
  }

  // Leaves the time fields at zero, which gives the first tick of that day.
  static int64_t Midnight(int year, int month, int day) { return engine::Clock::Ticks({year, month, day}); }

  // The clock stands at 15:30, so a stamp of midnight differs from a stamp of the present moment.
  test_support::GameWorld world{1, engine::Clock::Ticks({2026, 3, 10, 15, 30, 0, 0})};
};

// Uids 2 to 6 fill five slots. Removing 3 and 5 leaves two gaps, 7 takes the later one and 8 the
// earlier, which gives 2, 8, 4, 7, 6. The reload adds the records in saved order without gaps and
// must show the same sequence.
TEST_F(GameMainStore, BagOrderWithReusedSlotsSurvivesSaveAndReload) {
  std::vector<uint64_t> order;
  {
    GameMain game;
    game.LoadData();
    for (uint64_t uid = 2; uid <= 6; ++uid) game.ItemPack.TryAdd(uid, ItemUnit(Stack(uid)));
    game.ItemPack.Remove(3);
    game.ItemPack.Remove(5);
    game.ItemPack.TryAdd(7, ItemUnit(Stack(7)));
    game.ItemPack.TryAdd(8, ItemUnit(Stack(8)));
    order = Keys(game.ItemPack);
    ASSERT_EQ(order, (std::vector<uint64_t>{2, 8, 4, 7, 6}));
    game.Save();
  }
  // The first controller is already destroyed, so the order can only have travelled through the
  // stored text.
  GameMain reloaded;
  reloaded.LoadData();
  EXPECT_EQ(Keys(reloaded.ItemPack), order);
  std::vector<uint64_t> saved;
  // The list inside the loaded save data must agree with the bag built from it.
  for (const ItemAbility& ability : reloaded.saveData.ItemPackAbility) saved.push_back(ability.Uid);
  EXPECT_EQ(saved, order);
}

// Saving rebuilds the lists from the run-time collections, so equal text means that no collection
// reorders or drops anything. Most lists are deliberately unsorted, such as pets 7 and 2 or files
// npc and item, which a sorted container would turn round.
TEST_F(GameMainStore, SaveRightAfterLoadWritesTheSameText) {
  const std::string json =
      R"({"UID":3,"ItemPackAbility":[{"ID":5,"Uid":9007199254740993},{"ID":4,"Uid":2}],)"
      R"("PetAB":[{"ID":7,"Lv":3},{"ID":2}],"MarketSaves":[{"slotIndex":1},{"slotIndex":0}],)"
      R"("EffValues":[{"EffID":10006,"Value":2}],"MissionFlag":[{"ID":9,"State":2},{"ID":1}],)"
      R"("FormulaSaves":[{"ID":101,"Amount":2}],"Illus_Monsters":[{"ID":3}],"Illus_Foods":[{"ID":901}],)"
      R"("Illus_Equip":[{"ID":201}],"DevelopSaves":[{"Index":4},{"Index":0}],)"
      R"("Datas":[{"FileName":"npc","VersionNum":2},{"FileName":"item","VersionNum":1}],)"
      R"("AssetDatas":[{"FileName":"map_1","VersionNum":1}],"characterList":[3,1]})";
  GameMain game;
  LoadFrom(game, json);
  // Taken before Save, while the lists are still as they were read.
  std::string first = engine::ToJson(game.saveData);
  EXPECT_EQ(game.Save(), first);
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. It would come back as ...992 if uids
  // passed through floating point on the way in or out.
  EXPECT_EQ(Keys(game.ItemPack), (std::vector<uint64_t>{9007199254740993u, 2}));
  EXPECT_EQ(Keys(game.FileDatas), (std::vector<std::string>{"npc", "item"}));
}

// On a repeated key the first record wins: uid 10 keeps item 5 and not 6, effect 10006 keeps 1 and
// not 50, and characters 1, 3, 1 become 1, 3.
TEST_F(GameMainStore, RepeatedKeysKeepTheFirstRecord) {
  GameMain game;
  engine::LogCapture log;
  LoadFrom(game,
           R"({"ItemPackAbility":[{"ID":5,"Uid":10,"Amount":3},{"ID":6,"Uid":10,"Amount":9},{"ID":7,"Uid":11}],)"
           R"("EffValues":[{"EffID":10006,"Value":1},{"EffID":10006,"Value":50}],"characterList":[1,3,1]})");
  ASSERT_EQ(game.ItemPack.Size(), 2u);
  EXPECT_EQ(game.ItemPack.Find(10)->Ability.ID, 5);
  EXPECT_EQ(game.GetEffValue(10006).Value, 1);
  EXPECT_EQ(game.CharacterList, (std::vector<uint8_t>{1, 3}));
  // Three entries repeat in the text, yet exactly two warnings are expected.
  EXPECT_EQ(log.Count(engine::LogKind::Warning), 2);
  // The save is rebuilt from the collections, so the dropped repeats disappear from the stored
  // lists as well.
  game.Save();
  EXPECT_EQ(game.saveData.ItemPackAbility.size(), 2u);
  EXPECT_EQ(game.saveData.characterList, (std::vector<uint8_t>{1, 3}));
}

TEST_F(GameMainStore, OlderFormIsReadOnlyUntilTheFirstJsonSave) {
  // Text that cannot be decoded must lead to a new save with UID 0 and not stop the load.
  engine::Prefs::SetString(SaveLoadData::SAVE_NAME, "%%% not base64 %%%");
  GameMain game;
  game.LoadData();
  EXPECT_EQ(game.saveData.UID, 0);
  game.saveData.UID = 12;
  game.Save();
  EXPECT_TRUE(engine::Prefs::HasKey(SaveLoadData::SAVE_NAME_J));

  // The older key is filled with unreadable text once more. UID 12 and the absence of errors show
  // that it is no longer consulted once the JSON key exists.
  engine::Prefs::SetString(SaveLoadData::SAVE_NAME, "also not read");
  engine::LogCapture log;
  game.LoadData();
  EXPECT_EQ(game.saveData.UID, 12);
  EXPECT_EQ(log.Count(engine::LogKind::Error), 0);
  EXPECT_TRUE(log.Contains(engine::LogKind::Info, "Json Save Data 轉換"));
}

// The first request for an id creates and logs the record, and later requests return the very same
// object, which the address comparisons check.
TEST_F(GameMainStore, GetOrCreateMakesOneLoggedRecordThatTheNextSaveWrites) {
  GameMain game;
  game.LoadData();
  engine::LogCapture log;
  EffectValueSave& donation = game.GetEffValue(10009);
  EXPECT_EQ(donation.Value, 4);
  EXPECT_EQ(&game.GetEffValue(10009), &donation);
  EXPECT_EQ(game.GetEffValue(123).Value, 0);  // no effect row: start value 0
  MissionSave& mission = game.GetMissionSave(7);
  EXPECT_EQ(mission.ID, 7);
  EXPECT_EQ(mission.State, 0);
  EXPECT_EQ(&game.GetMissionSave(7), &mission);
  EXPECT_TRUE(log.Contains(engine::LogKind::Info, "加入效果存檔 ID: 10009"));
  EXPECT_TRUE(log.Contains(engine::LogKind::Info, "加入任務存檔 ID: 7"));
  // One line each for effect 10009, effect 123 and mission 7. The repeated requests add none.
  EXPECT_EQ(log.Lines().size(), 3u);

  // This reference was taken before effect 123 was added, so it depends on the map keeping its
  // values in place. The change must go into the save without any further call.
  donation.Value = 40;
  game.Save();
  GameMain reloaded;
  reloaded.LoadData();
  EXPECT_EQ(reloaded.GetEffValue(10009).Value, 40);
  EXPECT_TRUE(reloaded.MissionFlag.Contains(7));
}

TEST_F(GameMainStore, FormulaRecordCountsAndSaturates) {
  GameMain game;
  game.LoadData();
  // The first call only creates the record with a count of 1, whatever amount is passed. From then
  // on the amount is added, so the second call gives 1 + 5 = 6.
  game.CheckFormulaRecord(101, 5);
  EXPECT_EQ(game.FormulaSaves.Find(101)->Amount, 1);
  game.CheckFormulaRecord(101, 5);
  EXPECT_EQ(game.FormulaSaves.Find(101)->Amount, 6);
  // 6 plus the largest 32-bit value would overflow, so the count must stop at the maximum and not
  // turn negative.
  game.CheckFormulaRecord(101, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(game.FormulaSaves.Find(101)->Amount, std::numeric_limits<int32_t>::max());
}

// The reset depends on the distance between the stamp and today's midnight, and a full 24 hours is
// the least that counts. One tick before midnight is already yesterday by date but does not reset.
TEST_F(GameMainStore, DailyResetRunsOnceANewDayHasBegun) {
  const int64_t today = Midnight(2026, 3, 10);
  struct Case {
    const char* name;
    int64_t stamp;
    bool resets;
  };
  // The smallest 64-bit stamp is there for the arithmetic: subtracting it from today overflows a
  // signed integer, so the comparison has to cope with it and still reset.
  const Case cases[] = {
      {"yesterday's midnight, exactly 24 hours", Midnight(2026, 3, 9), true},
      {"today's midnight", today, false},
      {"less than a day ago", today - 1, false},
      {"two days away", Midnight(2026, 3, 8), true},
      {"a stamp far in the past", std::numeric_limits<int64_t>::min(), true},
  };
  for (const Case& c : cases) {
    GameMain game;
    game.LoadData();
    game.saveData.DayCheckTicks = c.stamp;
    game.saveData.TakeitCount = 3;
    game.saveData.Brimo_days = 4;
    game.saveData.Tarsk_days = 5;
    // Effect 9901 belongs to a Kind 99 row and must be cleared, while 10006 does not and must keep
    // its 7.
    game.EffectValues.TryAdd(9901, EffectValueSave(9901, 2));
    game.EffectValues.TryAdd(10006, EffectValueSave(10006, 7));
    // The second call must change nothing, because a reset moves the stamp to today.
    game.ChechDayTick();
    game.ChechDayTick();
    // A reset stamps midnight, not 15:30, and goes straight to today even when two or more days
    // have passed.
    EXPECT_EQ(game.saveData.DayCheckTicks, c.resets ? today : c.stamp) << c.name;
    EXPECT_EQ(game.saveData.TakeitCount, c.resets ? 0 : 3) << c.name;
    EXPECT_EQ(game.saveData.Brimo_days + game.saveData.Tarsk_days, c.resets ? 0 : 9) << c.name;
    EXPECT_EQ(game.EffectValues.Find(9901)->Value, c.resets ? 0 : 2) << c.name;
    EXPECT_EQ(game.EffectValues.Find(10006)->Value, 7) << c.name;     // not an ad-shop row
    EXPECT_FALSE(game.EffectValues.Contains(9902)) << c.name;         // ad-shop rows are not created
  }
}

// The terms are level 1 of 200, job 1 of 110, one character of six, and donation (4 + 1) of 100.
// Their sum of about 0.2308 divided by 13 gives about 0.01775.
TEST_F(GameMainStore, ScoreOfANewSave) {
  GameMain game;
  game.LoadData();
  // Level, job, one character of six, donation start value 4 + 1; every other term 0.
  float expected = (0.005f + 0.009090909f + 0.16666667f + 0.05f) / 13.0f;
  EXPECT_NEAR(game.GetSuccedRate(), expected, 1e-8f);
  // The score creates the effect values it reads, in the order it reads them.
  EXPECT_EQ(Keys(game.EffectValues), (std::vector<uint16_t>{10009, 10006, 10007, 10008, 10010}));
}

TEST_F(GameMainStore, ScoreTermsFillAndTheRecipeTermIsNotCapped) {
  GameMain game;
  game.LoadData();
  game.saveData.Money = 100'000'000;
  // Npcs 1 and 2 are the only rows with UseByIllustration set, so these two entries complete the
  // monster book.
  game.Illus_Monster.TryAdd(1, FormulaStruct(1, true));
  game.Illus_Monster.TryAdd(2, FormulaStruct(2, true));
  // Weapons counted: 101 (State 0) and 102 (known); four known recipes against two weapons give 2.
  for (uint16_t id : {101, 102, 901, 902}) game.FormulaSaves.TryAdd(id, FormulaStruct(id, true));
  game.saveData.playerAB.Lv = 200;
  game.saveData.playerAB.Job = 110;
  game.CharacterList = {1, 2, 3, 4, 5, 6};
  // The donation term counts one more than the stored value, so 99 is enough for 100 of 100.
  game.GetEffValue(10009).Value = 99;
  game.GetEffValue(10006).Value = 96;
  game.GetEffValue(10007).Value = 5;
  game.GetEffValue(10008).Value = 20;
  game.GetEffValue(10010).Value = 24;
  game.PetPack.TryAdd(1, PetAbility{});
  game.PetPack.TryAdd(2, PetAbility{});
  game.saveData.RebornTimes = 20;
  game.saveData.Record_StageLevel = 400;
  game.Illus_Equip.TryAdd(201, FormulaStruct(201, true));
  float score = game.GetSuccedRate();
  // A full term gives 1, but the recipe term gives 2, which lifts the sum to 14 over the unchanged
  // divisor of 13. The score therefore passes 1 and still has to receive the top grade.
  EXPECT_NEAR(score, 14.0f / 13.0f, 1e-6f);
  EXPECT_EQ(GameMain::GetSuccedRateStr(score), "SS");
}

TEST_F(GameMainStore, ScoreOverEmptyTablesIsFiniteAndSavesAsANumber) {
  // Replaces the fixture's tables before scoring. Any term that divides by a number of table rows
  // now meets zero, and the known recipe below gives one of them a nonzero count over no weapons.
  LoadTables("[]", "[]", "[]");
  GameMain game;
  game.LoadData();
  game.FormulaSaves.TryAdd(101, FormulaStruct(101, true));
  float score = game.GetSuccedRate();
  EXPECT_TRUE(std::isfinite(score));
  game.saveData.Eva = score;
  engine::LogCapture log;
  game.Save();
  // JSON has no form for infinity or NaN, so a score that is not finite could not be saved as a
  // number.
  EXPECT_EQ(log.Count(engine::LogKind::Error), 0);
  GameMain reloaded;
  reloaded.LoadData();
  // Exact equality is intended: the text must carry enough digits to restore the same float.
  EXPECT_EQ(reloaded.saveData.Eva, score);
}

TEST(GameMainGrade, GradesByFirstThresholdReached) {
  const std::pair<float, const char*> cases[] = {
      {1.2f, "SS"}, {0.95f, "SS"}, {0.9499f, "S"}, {0.9f, "S"}, {0.7f, "A"}, {0.5f, "B"},
      {0.2f, "C"},  {0.05f, "D"},  {0.0499f, "E"}, {0.0f, "E"},
  };
  // The values are floats, and 0.95f is slightly less than the double 0.95. The thresholds must be
  // compared in float, or a score exactly on the edge would fall to the grade below.
  for (const auto& [p, grade] : cases) EXPECT_EQ(GameMain::GetSuccedRateStr(p), grade) << p;
}

}  // namespace
