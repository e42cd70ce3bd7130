// The save store: the JSON form round-trips whole and commits at once, a broken text is kept, the older form is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/SaveLoadData.h"
#include "engine/Base64.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/RecordJson.h"
#include "engine/Utf16.h"
#include "tests/support/TestWorld.h"

namespace {

// Runs save records through SaveLoadData and the engine::Prefs key store, then compares what comes
// back. Two forms live under separate keys: JSON, written by SaveDataJ and read by LoadDataJ, and
// an older one read by LoadData, which is XML in UTF-16, wrapped in Base64. Both readers repair
// the record before handing it over, and both fall back to a new record with one logged error when
// the text cannot be read. FilledSave supplies the round-trip data, so a new save field needs a
// value there as well as an entry in the key list.
constexpr uint64_t kBigUid = (uint64_t{1} << 53) + 1;

std::string ReadFixture(const std::string& name) { return test_support::ReadFixture("save/" + name); }

// Builds a stored value in the order opposite to reading: UTF-8 text to little-endian UTF-16
// bytes, then Base64.
std::string OldForm(std::string_view xml) {
  std::vector<uint8_t> utf16 = engine::Utf16::Utf8ToLe(xml);
  return engine::Base64::Encode(utf16);
}

// A save with every field away from its default, so that a field lost on the way shows.
PlayerSaveData FilledSave() {
  PlayerSaveData s;
  s.UID = 77;
  // Holds non-ASCII characters, quotes and a line break, so it passes through the JSON escaping in
  // both directions.
  s.PlayerName = "鍛冶屋 \"Mina\"\n";
  s.StatusTag = "tag";
  s.Inheritcode = "ABCD1234";
  s.Pwd = "123456";
  s.Head_Mon = 301;
  s.OldCoin = -4;
  s.BGM_Volume = 0.3f;
  s.Sound_Volume = 0.1f;
  s.Money = std::numeric_limits<int64_t>::max();
  s.AD_MoneyCount = 65535;
  s.RebornTimes = 3;
  s.Daily_Month = 2;
  // First and last flag, so a list that is shifted or cut short shows.
  s.Daily_Rewards_flag[0] = s.Daily_Rewards_flag[29] = true;
  s.OfflineTicks = -1;
  s.DayCheckTicks = 638712864000000000;
  s.TakeitCount = 5;
  s.ItemSortRule = 255;
  s.PetSortRule = 2;
  s.Brimo_days = 6;
  s.Tarsk_days = 7;
  s.UDIDCounter = std::numeric_limits<uint64_t>::max();
  // The highest language the repair keeps. A value it changes would make the round trip differ,
  // and the same goes for the lengths of the lists below.
  s.LanguageSet = 4;
  s.UseItemAsk = s.UseHpEffect = s.UseQuickItem = false;
  s.RecentForItem = {9, 8};
  s.QuickItems = {1, 0, 65535, 3};
  s.Record_StageLevel = 600;
  s.Record_TotalyClick = 1;
  s.Record_TotalyKill = 2;
  s.Record_MvpKill = 3;
  s.Record_HighDmg = std::numeric_limits<int64_t>::min();
  s.Record_ForgingLv1 = 11;
  s.Record_ForgingLv2 = 12;
  s.Record_ForgingLv3 = 13;
  s.Record_ForgingLv4 = 14;
  s.Record_VelmoADS = 15;
  s.Record_TarskADS = 16;
  s.Record_BrimoADS = 17;
  s.Record_Times = 12345.678f;
  s.Record_CPS = 18;
  s.version = "1.0.0";
  s.Dervice = "Android";
  // The values are matched to members by position. Reordering or inserting a member of the struct
  // moves them silently where the types allow it; the same holds for the other brace-filled
  // records here.
  s.playerEquip = EquipData{101, 4, 1175, 201, 1, 990, 301, 18, 1300};
  s.Rate = "B";
  s.Eva = 0.5123f;
  s.Head = "ch_3";
  s.Device = "dev";
  s.Counter_card = 19;
  s.Counter_Enhance = 20;
  s.Counter_Box = 21;
  s.Counter_Summon = 22;
  s.coinShopSave = CoinShopSave{90, 0, {MarketItem(21501, 2), MarketItem(21502, 0)}, 638712864000000001};
  s.B_Packs = 200;
  // 4000000000 exceeds a signed 32-bit integer, so a reader that goes through int would spoil it.
  s.playerAB = PlayerAbility{5, 6, 7, 3, 4000000000u, 8, 9, 10, 11, 12, 13, 14, kBigUid, kBigUid + 2, 1, 401, 402, 403};
  // Id 402 stands before 401, so a store that sorted the list would be noticed.
  s.PetAB = {PetAbility{402, 1, 99, 5}, PetAbility{401, 0, 2, 0}};
  s.ItemPackAbility = {ItemAbility{101, kBigUid, 4, true, false, 1, 1175}, ItemAbility{2001, 7, 0, false, true, 35, 900},
                       ItemAbility{3, kBigUid + 2, 18, true, true, 65535, 0}};
  MarketSave stall(2);
  stall.TitleId = 30;
  stall.Group = 4;
  stall.ItemCount = 1;
  stall.marketItems = {MarketItem(801, 3)};
  stall.IsNew = false;
  stall.RanKanba = 20;
  stall.TimeTicks = 5;
  s.MarketSaves = {stall};
  s.EffValues = {EffectValueSave(10009, 12), EffectValueSave(10006, -3)};
  s.MissionFlag = {MissionSave(2), MissionSave(1)};
  s.MissionFlag[0].State = 2;
  s.MissionFlag[0].CompeleteTimes = 4;
  s.MissionFlag[0].TimeTick = 638712864000000002;
  s.FormulaSaves = {FormulaStruct(101, false), FormulaStruct(100, true)};
  s.FormulaSaves[0].P2 = -9;
  s.Illus_Monsters = {FormulaStruct(9001, true)};
  s.Illus_Monsters[0].P2 = std::numeric_limits<int64_t>::max();
  s.Illus_Foods = {FormulaStruct(5001, false)};
  s.Illus_Equip = {FormulaStruct(201, false), FormulaStruct(101, false)};
  // The four monster lists have equal lengths, because the repair on loading would trim longer
  // ones to the shortest.
  s.battleSave = BattleSave{2, 37, {11, 12}, {kBigUid, -1}, {0.25f, -1.5f}, {3.0f, 4.0f}, true, 9, 5001};
  s.DevelopSaves = {DevelopSave{4, 1001, 2026, 1, 2, 3, 4, 5, 3600}, DevelopSave{0, 0, 1, 1, 1, 0, 0, 0, 0}};
  s.Datas = {UpdateFileInfo{"item", 3}, UpdateFileInfo{"effects", 1}};
  s.AssetDatas = {UpdateFileInfo{"map_1", 2}};
  s.characterList = {1, 3, 7};
  return s;
}

// gtest builds a new fixture object per test, so each test has its own engine::World. The
// empty-store test relies on finding no text left by the others.
class SaveStore : public ::testing::Test {
 protected:
  engine::World world;
};

TEST_F(SaveStore, EveryFieldRoundTripsThroughTheStore) {
  PlayerSaveData original = FilledSave();
  std::string text = SaveLoadData::SaveDataJ(original);
  EXPECT_EQ(engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J), text);

  PlayerSaveData loaded = SaveLoadData::LoadDataJ();
  // Comparing the two texts covers all written fields at once. A field the writer leaves out would
  // not show here; the key list in the next test pins what is written.
  EXPECT_EQ(engine::ToJson(loaded), text);
  // 2^53 + 1 is the first whole number a double cannot hold: read through one, 9007199254740993
  // would come back as 9007199254740992.
  EXPECT_EQ(loaded.ItemPackAbility[0].Uid, kBigUid);
  EXPECT_EQ(loaded.playerAB.Equip_Head, kBigUid + 2);
  // Does not fit a signed 64-bit integer, so the reader has to treat it as unsigned.
  EXPECT_EQ(loaded.UDIDCounter, std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(loaded.PetAB[0].ID, 402);
  EXPECT_EQ(loaded.characterList, (std::vector<uint8_t>{1, 3, 7}));
  EXPECT_EQ(loaded.Daily_Rewards_flag, original.Daily_Rewards_flag);
  ASSERT_TRUE(loaded.playerEquip.has_value());
  EXPECT_EQ(loaded.playerEquip->AccessoryBonus, 1300);
}

TEST_F(SaveStore, JsonKeysAreTheFieldNamesInDeclarationOrder) {
  // The order matters as well as the names. Adding, renaming or moving a field of the record means
  // changing this list too.
  const std::vector<std::string> expected = {
      "UID", "PlayerName", "StatusTag", "Inheritcode", "Pwd", "Head_Mon", "OldCoin", "BGM_Volume", "Sound_Volume",
      "Money", "AD_MoneyCount", "RebornTimes", "Daily_Month", "Daily_Rewards_flag", "OfflineTicks", "DayCheckTicks",
      "TakeitCount", "ItemSortRule", "PetSortRule", "Brimo_days", "Tarsk_days", "UDIDCounter", "LanguageSet",
      "UseItemAsk", "UseHpEffect", "UseQuickItem", "RecentForItem", "QuickItems", "Record_StageLevel",
      "Record_TotalyClick", "Record_TotalyKill", "Record_MvpKill", "Record_HighDmg", "Record_ForgingLv1",
      "Record_ForgingLv2", "Record_ForgingLv3", "Record_ForgingLv4", "Record_VelmoADS", "Record_TarskADS",
      "Record_BrimoADS", "Record_Times", "Record_CPS", "version", "Dervice", "playerEquip", "Rate", "Eva", "Head",
      "Device", "Counter_card", "Counter_Enhance", "Counter_Box", "Counter_Summon", "coinShopSave", "B_Packs",
      "playerAB", "PetAB", "ItemPackAbility", "MarketSaves", "EffValues", "MissionFlag", "FormulaSaves",
      "Illus_Monsters", "Illus_Foods", "Illus_Equip", "battleSave", "DevelopSaves", "Datas", "AssetDatas",
      "characterList"};
  // ordered_json keeps the keys in text order; the plain json type would sort them and hide a
  // change of order.
  auto json = nlohmann::ordered_json::parse(SaveLoadData::SaveDataJ(PlayerSaveData{}));
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, expected);
  // An unset optional is written as null; its key is not left out.
  EXPECT_TRUE(json["playerEquip"].is_null());
  EXPECT_EQ(json["characterList"], nlohmann::ordered_json::parse("[1]"));
}

TEST_F(SaveStore, ASaveIsCommittedToTheFileAtOnce) {
  // The process id in the name keeps test processes running side by side from sharing one file.
  auto file = std::filesystem::temp_directory_path() / ("save_commit_" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(file);
  ASSERT_TRUE(engine::Prefs::Open(file.string()));
  std::string text = SaveLoadData::SaveDataJ(FilledSave());
  engine::Prefs::Close();
  // Opening the same path again before reading checks the text held by the file, not the session
  // that wrote it.
  ASSERT_TRUE(engine::Prefs::Open(file.string()));
  EXPECT_EQ(engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J), text);
  engine::Prefs::Close();
  std::filesystem::remove(file);
  // Write-ahead log files that SQLite may put beside a database. Removing a file that does not
  // exist is no error for std::filesystem::remove.
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
}

TEST_F(SaveStore, UnreadableJsonIsKeptAsideBeforeANewSaveReplacesIt) {
  // Cut off inside a string value, so the UID of 5 before it is well formed; the record still
  // comes back with UID 0, without the part that could be read.
  const std::string broken = R"({"UID":5,"Pwd":"secret1)";
  engine::Prefs::SetString(SaveLoadData::SAVE_NAME_J, broken);
  engine::LogCapture log;
  PlayerSaveData save = SaveLoadData::LoadDataJ();
  EXPECT_EQ(save.UID, 0);
  EXPECT_EQ(log.Count(engine::LogKind::Error), 1);
  EXPECT_FALSE(log.ContainsAny("secret1"));  // save text never reaches the log

  // This save overwrites the main key, which held the sole copy the player had. The broken text
  // must be under the second key by now.
  SaveLoadData::SaveDataJ(save);
  EXPECT_EQ(engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J_BROKEN), broken);
  EXPECT_NE(engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J), broken);
}

TEST_F(SaveStore, ReadRepairsFixedLengthsAndLanguage) {
  // One list is too short, one too long and one empty, which covers padding, cutting and filling
  // from nothing.
  engine::Prefs::SetString(SaveLoadData::SAVE_NAME_J,
                           R"({"Daily_Rewards_flag":[true],"RecentForItem":[1,2,3,4],"LanguageSet":-3,"QuickItems":[]})");
  PlayerSaveData save = SaveLoadData::LoadDataJ();
  EXPECT_EQ(save.Daily_Rewards_flag.size(), 30u);
  EXPECT_TRUE(save.Daily_Rewards_flag[0]);
  EXPECT_EQ(save.RecentForItem, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(save.QuickItems, std::vector<uint16_t>(4, 0));
  EXPECT_EQ(save.LanguageSet, 2);
}

TEST_F(SaveStore, OlderFormIsReadFromBase64Utf16Xml) {
  engine::Prefs::SetString(SaveLoadData::SAVE_NAME, ReadFixture("old_save.b64"));
  PlayerSaveData save = SaveLoadData::LoadData();
  EXPECT_EQ(save.UID, 48213);
  EXPECT_EQ(save.PlayerName, "鍛冶屋ミナ");
  EXPECT_EQ(save.Money, 123456789012);
  EXPECT_EQ(save.BGM_Volume, 0.25f);
  // The older reader has to keep 64-bit uids exact too.
  EXPECT_EQ(save.UDIDCounter, kBigUid);
  EXPECT_FALSE(save.UseItemAsk);
  EXPECT_EQ(save.QuickItems, (std::vector<uint16_t>{501, 0, 502, 0}));
  EXPECT_EQ(save.playerAB.Lv, 12);
  EXPECT_EQ(save.playerAB.Equip_Hand, kBigUid);
  ASSERT_EQ(save.ItemPackAbility.size(), 2u);
  EXPECT_EQ(save.ItemPackAbility[0].BonusRate, 1175);
  EXPECT_EQ(save.ItemPackAbility[1].BonusRate, 1000);  // absent element keeps the record default
  EXPECT_EQ(save.characterList, (std::vector<uint8_t>{1, 3}));
  // Repaired on the way in: three daily flags padded to thirty, language 7 out of range.
  ASSERT_EQ(save.Daily_Rewards_flag.size(), 30u);
  EXPECT_TRUE(save.Daily_Rewards_flag[2]);
  EXPECT_EQ(save.LanguageSet, 2);
}

TEST_F(SaveStore, UnreadableOlderFormGivesANewRecordWithALoggedError) {
  // Bytes 3C 00 form one UTF-16 unit, and 41 is half of another.
  std::vector<uint8_t> oddLength = {0x3C, 0x00, 0x41};
  // Each value fails one stage later than the one before: the Base64 text, the UTF-16 byte count,
  // then the XML, whose root element is not closed. The last one contains a readable UID of 5, yet
  // the result must be a whole new record and not a partly filled one.
  const std::string cases[] = {
      "not base64 at all!",
      engine::Base64::Encode(oddLength),
      OldForm("<PlayerSaveData><UID>5</UID>"),
  };
  for (const std::string& value : cases) {
    engine::Prefs::SetString(SaveLoadData::SAVE_NAME, value);
    engine::LogCapture log;
    PlayerSaveData save = SaveLoadData::LoadData();
    EXPECT_EQ(save.UID, 0) << value;
    EXPECT_EQ(log.Count(engine::LogKind::Error), 1) << value;
  }
}

TEST_F(SaveStore, EmptyStoreGivesNewRecordsFromBothForms) {
  // A new record already has the repaired lengths and a valid language, so loading from nothing
  // must equal a default record exactly.
  EXPECT_EQ(engine::ToJson(SaveLoadData::LoadDataJ()), engine::ToJson(PlayerSaveData{}));
  EXPECT_EQ(engine::ToJson(SaveLoadData::LoadData()), engine::ToJson(PlayerSaveData{}));
}

}  // namespace
