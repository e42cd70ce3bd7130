// Table loading at the title and the content update: the download decision, the loaders' fallbacks, the run and the backup path.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Lzma.h"
#include "engine/RecordJson.h"
#include "engine/Slider.h"
#include "online/AssetBundle.h"
#include "online/AssetManager.h"
#include "online/ContentDownload.h"
#include "online/UI_BackupServer.h"
#include "tests/online/TitleWorld.h"

namespace title_test {
namespace {

// Drives table and bundle loading with scripted HTTP replies, so that the choice to download, the
// fallbacks and the order of requests can be checked exactly. Small builders make the update
// record, an enciphered item table and a packed bundle, and the level in row 1001 shows which copy
// of the table was loaded. A test sets replies and stored data, starts the game, then steps it
// until a flag or panel changes. The completion flag is true after the local load, drops during a
// download run and returns at its end, so several waits pair it with a second condition.
const std::string kServer = "http://127.0.0.1:8082/quillmarch/";
const std::string kBackup = "http://127.0.0.1:8083/quillmarch/BackupService/";

using Entries = std::vector<std::pair<std::string, int>>;

// The list name becomes the enclosing tag and the entries keep their order, which is also the
// order in which the downloads are expected. With no entries the result is an empty element, such
// as <Datas></Datas>.
std::string FileList(const char* list, const Entries& entries) {
  std::string xml = std::string("<") + list + ">";
  for (const auto& [name, version] : entries) {
    xml += "<UpdateFileInfo><FileName>" + name + "</FileName><VersionNum>" + std::to_string(version) +
           "</VersionNum></UpdateFileInfo>";
  }
  return xml + "</" + list + ">";
}

// Build version 0 keeps the start gate from asking for a newer build, so these records affect
// tables and bundles alone. Record({{"item", 5}}) lists item at version 5, has an empty AssetDatas
// and turns server data on.
std::string Record(const Entries& tables, const Entries& bundles = {}, bool useServerData = true) {
  return std::string("<?xml version=\"1.0\"?><UpdateInfo><Android_Build_Version>0</Android_Build_Version>") +
         "<UseServerData>" + (useServerData ? "true" : "false") + "</UseServerData>" + FileList("Datas", tables) +
         FileList("AssetDatas", bundles) + "</UpdateInfo>";
}

std::string ItemTable(int level) { return AsText(TableFile(R"([{"ID":1001,"Lv":)" + std::to_string(level) + "}]")); }

// Packs one atlas and then compresses it, the form in which a bundle is served, so the download
// can really be unpacked before it is stored.
std::string BundleFile() {
  AssetBundle::Entry atlas;
  atlas.name = "Icons";
  atlas.kind = AssetBundle::Kind::Atlas;
  const std::string sprites = R"(["a","b"])";
  atlas.data.assign(sprites.begin(), sprites.end());
  return AsText(engine::Lzma::Encode(AssetBundle::Pack({atlas})));
}

int ItemLevel() { return DataTableManager::GetItemData(1001).Lv; }

class TableLoading : public TitleWorld {
 protected:
  // Starts the game with the update record answered by this text (or refused).
  void StartWithRecord(const std::string& record) {
    engine::FakeHttp& fake = UseFakeHttp();
    if (!record.empty()) fake.ReplyPrefix(kServer + "update_info.xml", 200, record);
    StartGame();
  }
  // Drops the query, whose p value differs between requests, so that whole lists of addresses can
  // be compared. An address without a query is kept whole, because substr accepts npos as a
  // length.
  std::vector<std::string> Urls() const {
    std::vector<std::string> urls;
    for (const auto& call : http->Calls()) urls.push_back(call.url.substr(0, call.url.find('?')));
    return urls;
  }
};

// A table and a bundle go through the same versions side by side. Local 4 against server 3 stays
// local while the file exists, but local 3 against server 3 downloads when the file is gone.
TEST_F(TableLoading, TheDownloadDecisionTakesWhatIsNewerOrMissingAndSkipsNamesThatAreNotFiles) {
  struct Case {
    const char* what;
    int local;  // 0: not in the version record
    int server;
    bool onDisk;
    const char* outcome;  // "download", "local" or "none"
  };
  const Case cases[] = {
      {"never downloaded", 0, 1, false, "download"},
      {"never recorded but a file lies there", 0, 1, true, "download"},
      {"older version", 2, 3, true, "download"},
      {"same version on disk", 3, 3, true, "local"},
      {"higher local version on disk", 4, 3, true, "local"},
      {"same version, file deleted", 3, 3, false, "download"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code error;
    // Clears what the previous case left on disk. The error_code overloads keep a missing file
    // from throwing.
    fs::remove(folder / "data" / "item.bytes", error);
    fs::remove_all(folder / "data" / "AssetBundles", error);
    if (c.onDisk) {
      Downloaded("item", "x");
      WriteFile(folder / "data" / "AssetBundles" / "Icons.bundle", "x");
    }
    OrderedMap<std::string, UpdateFileInfo> tables, bundles;
    // A local version of 0 leaves both maps empty, which stands for a file that was never
    // recorded.
    if (c.local > 0) {
      tables.Set("item", {"item", c.local});
      bundles.Set("Icons", {"Icons", c.local});
    }
    UpdateInfo info;
    info.Datas = {{"item", c.server}};
    info.AssetDatas = {{"Icons", c.server}};
    const ContentDownload::Plan plan = ContentDownload::Decide(info, tables, bundles);
    const std::string outcome = c.outcome;
    EXPECT_EQ(plan.tables.size(), outcome == "download" ? 1u : 0u);
    EXPECT_EQ(plan.localTables.size(), outcome == "local" ? 1u : 0u);
    // A bundle has no local load: up to date and present means nothing to do.
    EXPECT_EQ(plan.bundles.size(), outcome == "download" ? 1u : 0u);
  }

  engine::LogCapture log;
  UpdateInfo info;
  // With nothing recorded, version alone would make all of these downloads, so a name missing from
  // the plan was dropped for the name itself. A path, an added extension, a bundle's name and an
  // empty name are refused as tables, and string remains.
  info.Datas = {{"../prefs.sqlite3", 9}, {"item.bytes", 9}, {"Icons", 9}, {"", 9}, {"string", 1}};
  info.AssetDatas = {{"../x", 9}, {"a/b", 9}, {"ok-name_1", 9}};
  const ContentDownload::Plan plan = ContentDownload::Decide(info, {}, {});
  ASSERT_EQ(plan.tables.size(), 1u);
  EXPECT_EQ(plan.tables[0].FileName, "string");
  ASSERT_EQ(plan.bundles.size(), 1u);
  EXPECT_EQ(plan.bundles[0].FileName, "ok-name_1");
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "\"../prefs.sqlite3\" is not a table name"));
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "\"a/b\" is not a bundle name"));
}

// The downloaded item table has level 7 and the built-in one level 1, so the level shows which
// copy won. The update request is refused here, which leaves the local files as the source.
TEST_F(TableLoading, WakeLoadsDownloadedFilesFirstAndFallsBackToTheBuiltInCopyWhenOneIsCorrupt) {
  Downloaded("item", ItemTable(7));
  StartWithRecord("");
  EXPECT_EQ(ItemLevel(), 7);
  EXPECT_TRUE(Title().DownCompelete);
  EXPECT_EQ(game->StageRewardGroup.size(), 2u);

  // Truncated ciphertext, a file too short to hold any, and a well-enciphered text that is not a list of rows.
  const std::string full = ItemTable(8);
  // The three files fail at different points: a cut tail, too few bytes, and a text that deciphers
  // but holds an object where an array of rows is needed. All must end in the same fallback and
  // the same warning.
  for (const std::string& bad : {full.substr(0, full.size() - 5), std::string(10, 'x'),
                                 AsText(TableFile(R"({"ID":1001,"Lv":9})"))}) {
    Downloaded("item", bad);
    engine::LogCapture log;
    Title().LoadTableFromLocalDefault();
    EXPECT_EQ(ItemLevel(), 1);
    EXPECT_TRUE(log.Contains(engine::LogKind::Warning, "item<===解密失敗:"));
  }

  // A broken built-in copy leaves its table as it was; the other tables still load.
  fs::remove(folder / "data" / "item.bytes");
  BuiltIn("string", "{not json");
  BuiltIn("item", R"([{"ID":1001,"Lv":3}])");
  engine::LogCapture log;
  // Cleared by hand to show that the loader sets it again even when one table fails; otherwise a
  // single broken table would keep the start gate shut.
  Title().DownCompelete = false;
  Title().LoadTableFromLocalDefault();
  EXPECT_EQ(DataTableManager::GetTableString(896), "text 896");
  EXPECT_EQ(ItemLevel(), 3);
  EXPECT_TRUE(Title().DownCompelete);
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "built-in table string did not load"));
}

// The record offers item 5, npc 2, map 1 and the bundle Icons 4. Item succeeds, npc answers 404,
// map is current and Icons is unpacked, so one run covers a success, a failure and a skip.
TEST_F(TableLoading, ARecordWithNewerFilesDownloadsThemOneByOneAndRecordsEachOnlyOnceStored) {
  engine::FakeHttp& fake = UseFakeHttp();
  fake.ReplyPrefix(kServer + "update_info.xml", 200, Record({{"item", 5}, {"npc", 2}, {"map", 1}}, {{"Icons", 4}}), 1);
  const std::string item5 = ItemTable(5);
  fake.ReplyPrefix(kServer + "JsonAes2/item.bytes", 200, item5, 2);
  fake.ReplyPrefix(kServer + "JsonAes2/npc.bytes", 404, "");
  fake.ReplyPrefix(kServer + "AssetBundlesLZMA_Android/Icons.bundle", 200, BundleFile());
  Downloaded("map", AsText(TableFile("[]")));
  StartGame();
  // Recorded at the server's version and present on disk, map is loaded locally. That is why the
  // panel counts two tables, item and npc; the bundle is not part of this total.
  game->UpdateDataInfo({"map", 1});
  // Waits for the run to begin. The flag is still true from the local load, so waiting for true
  // straight away would end before anything was downloaded.
  ASSERT_TRUE(RunUntil([&] { return !Title().DownCompelete; }));
  EXPECT_TRUE(Active(std::string(kTitle) + "/Title/Download"));
  EXPECT_EQ(driver.LabelPlainText(std::string(kTitle) + "/Title/Download/Text"), "Download Data...  0/2");
  // The start action waits for the run.
  Title().ClickToStart();
  EXPECT_FALSE(Active("UI Root/UI_Login/Title/CreateUser"));

  ASSERT_TRUE(RunUntil([&] { return Title().DownCompelete; }));
  EXPECT_EQ(ItemLevel(), 5);
  EXPECT_EQ(AsText(*engine::DataFolder::ReadBytes("item.bytes")), item5);
  EXPECT_EQ(game->FileDatas.Find("item")->VersionNum, 5);
  // Recording npc at version 2 without its file would claim a table that never arrived, so a
  // failure leaves no entry.
  EXPECT_EQ(game->FileDatas.Find("npc"), nullptr) << "a failed download is fetched again next time";
  EXPECT_FALSE(engine::DataFolder::Exists("npc.bytes"));
  EXPECT_EQ(game->AssetDatas.Find("Icons")->VersionNum, 4);
  EXPECT_TRUE(engine::DataFolder::Exists("AssetBundles/Icons.bundle"));
  EXPECT_FALSE(engine::DataFolder::Exists("AssetBundles/Temp/Icons.bundle"));
  // Tables come first, in record order, and then the bundle. The 404 for npc does not stop the
  // run, and map is never requested.
  EXPECT_EQ(Urls(), (std::vector<std::string>{kServer + "update_info.xml", kServer + "JsonAes2/item.bytes",
                                              kServer + "JsonAes2/npc.bytes",
                                              kServer + "AssetBundlesLZMA_Android/Icons.bundle"}));
  EXPECT_FALSE(Active(std::string(kTitle) + "/Title/Download"));
  EXPECT_FALSE(Active("UI Root/UI_Common/LoadingFlower"));
  // The version record reached the store with the save.
  PlayerSaveData stored;
  ASSERT_TRUE(engine::FromJson(engine::Prefs::GetString("PlayerSaveJ"), stored));
  // The two entries are item, recorded after its download, and map, set by the test; npc is absent
  // from the store as well.
  ASSERT_EQ(stored.Datas.size(), 2u);
  for (const auto& call : http->Calls()) {
    // With no question mark, find returns npos and adding 1 wraps to 0, so the whole address is
    // taken and the p= check below fails as it should.
    const std::string query = call.url.substr(call.url.find('?') + 1);
    if (call.url.find("update_info") != std::string::npos) continue;
    ASSERT_EQ(query.rfind("p=", 0), 0u);
    EXPECT_LE(std::stoi(query.substr(2)), 998);
  }
}

// The reply arrives with status 200 but cannot be unpacked. The old bundle and its version 1 must
// both survive, so that the server's version 2 still counts as newer at the next start.
TEST_F(TableLoading, ABundleThatDoesNotUnpackKeepsTheOldOneAndIsNotRecorded) {
  engine::FakeHttp& fake = UseFakeHttp();
  fake.ReplyPrefix(kServer + "update_info.xml", 200, Record({}, {{"Icons", 2}}));
  fake.ReplyPrefix(kServer + "AssetBundlesLZMA_Android/Icons.bundle", 200, "not lzma at all");
  WriteFile(folder / "data" / "AssetBundles" / "Icons.bundle", "old");
  StartGame();
  game->UpdateAssetDataInfo({"Icons", 1});
  // The flag may still be true from the local load, so the wait also requires that no request is
  // pending; the two extra steps let the handling of the last reply finish.
  ASSERT_TRUE(RunUntil([&] { return Title().DownCompelete && http->Pending() == 0; }));
  driver.Step(2);
  EXPECT_EQ(AsText(*engine::DataFolder::ReadBytes("AssetBundles/Icons.bundle")), "old");
  EXPECT_EQ(game->AssetDatas.Find("Icons")->VersionNum, 1);
  EXPECT_FALSE(engine::DataFolder::Exists("AssetBundles/Temp/Icons.bundle"));
}

// The first reply is readable but turns server data off, so its item 9 is ignored although it is
// newer. The second cannot be parsed and leaves no record. Either way the update record is the one
// request made.
TEST_F(TableLoading, WithoutServerDataOrWithoutARecordTheLocalTablesLoadAgainAndNothingIsFetched) {
  const std::pair<std::string, bool> replies[] = {{Record({{"item", 9}}, {}, false), true}, {"<broken", false}};
  for (const auto& [reply, readable] : replies) {
    SCOPED_TRACE(reply);
    StartWithRecord(reply);
    driver.Step(3);
    EXPECT_TRUE(Title().DownCompelete);
    EXPECT_EQ(Urls(), (std::vector<std::string>{kServer + "update_info.xml"}));
    EXPECT_EQ(Title().updateInfo.has_value(), readable);
    EndGame();
  }
}

// No reply is set for the update record, so the check fails and the title asks the backup host for
// its flag. The text is compared whole: "1\n" is refused just like "0", and no notice opens.
TEST_F(TableLoading, AFailedUpdateCheckReloadsTheTablesAndAsksTheBackupFlagWhichMustReadExactlyOne) {
  for (const char* flag : {"1\n", "0"}) {
    engine::FakeHttp& fake = UseFakeHttp();
    fake.ReplyPrefix(kBackup + "flag", 200, flag);
    StartGame();
    driver.Step(3);
    EXPECT_TRUE(Title().DownCompelete);
    EXPECT_EQ(Toast(), "Connection Error");
    EXPECT_EQ(Urls(), (std::vector<std::string>{kServer + "update_info.xml", kBackup + "flag"})) << flag;
    EXPECT_EQ(driver.FindNode("UI Root/UI_BackupServer"), nullptr);
    EndGame();
  }
}

TEST_F(TableLoading, TheBackupNoticeDownloadsFromTheBackupHostIntoTheTitle) {
  engine::FakeHttp& fake = UseFakeHttp();
  fake.ReplyPrefix(kBackup + "flag", 200, "1");
  fake.ReplyPrefix(kBackup + "Announce/Kn/Announce_info.xml", 200,
                   "<AnnounceInfo><Flag>true</Flag><Content>Main server resting</Content></AnnounceInfo>");
  // Server data is off in this record, yet item 6 is still downloaded: the notice's run does not
  // heed that switch.
  fake.ReplyPrefix(kBackup + "update_info.xml", 200, Record({{"item", 6}}, {}, false));
  fake.ReplyPrefix(kBackup + "JsonAes/item.bytes", 200, ItemTable(6), 2);
  // Stored before the start because the language picks the announcement folder; language 4 reads
  // the one named Kn.
  engine::Prefs::SetString("PlayerSaveJ", R"({"LanguageSet":4})");
  StartGame();
  const std::string notice = "UI Root/UI_BackupServer";
  // Stops in the middle of the run, where the progress is visible and the close button is still
  // hidden; the next wait covers the end of the run.
  ASSERT_TRUE(RunUntil([&] { return Active(notice + "/Download"); }));
  EXPECT_EQ(driver.LabelPlainText(notice + "/Content"), "Main server resting");
  EXPECT_FALSE(Active(notice + "/Close"));
  EXPECT_TRUE(Title().DownCompelete) << "the notice's run leaves the start gate alone";
  ASSERT_TRUE(RunUntil([&] { return Active(notice + "/Close"); }));
  EXPECT_EQ(ItemLevel(), 6);
  EXPECT_EQ(game->FileDatas.Find("item")->VersionNum, 6);
  EXPECT_FALSE(Active(notice + "/Download"));

  // An unreadable backup record leaves the notice open with its close button.
  fake.ReplyPrefix(kBackup + "update_info.xml", 200, "garbage");
  ASSERT_TRUE(driver.Tap(notice + "/Retry"));
  driver.Step(3);
  EXPECT_TRUE(Active(notice + "/Close"));
  ASSERT_TRUE(driver.Tap(notice + "/Close"));
  driver.Step();
  EXPECT_EQ(driver.FindNode(notice), nullptr);
}

// The named player logs in while the update record is still on its way. When it arrives the title
// is gone, so it must neither start a table download nor change the loaded tables or recorded
// versions.
TEST_F(TableLoading, RepliesArrivingAfterTheTitleIsGoneLoadNothingIntoTheGame) {
  engine::FakeHttp& fake = UseFakeHttp();
  fake.ReplyPrefix(kServer + "update_info.xml", 200, Record({{"item", 5}}), 30);
  fake.ReplyPrefix(kServer + "JsonAes2/item.bytes", 200, ItemTable(5));
  engine::Prefs::SetString("PlayerSaveJ", R"({"PlayerName":"Ann","UID":1234567890})");
  StartGame();
  Title().ClickToStart();
  // Steps past the delay of 30 given to the record, so the late reply does arrive within the test.
  driver.Step(40);
  EXPECT_EQ(UI_Login::Inst, nullptr);
  EXPECT_EQ(ItemLevel(), 1);
  EXPECT_EQ(game->FileDatas.Find("item"), nullptr);
  for (const std::string& url : Urls()) EXPECT_EQ(url.find("JsonAes2"), std::string::npos) << url;
}

TEST_F(TableLoading, RepairsDownloadEverythingListedAgainAndNeedARecord) {
  engine::FakeHttp& fake = UseFakeHttp();
  // Server data is off, so the title downloads nothing by itself and leaves the lists for the
  // repairs to use.
  fake.ReplyPrefix(kServer + "update_info.xml", 200, Record({{"item", 1}}, {{"Icons", 1}, {"Cards", 1}}, false));
  fake.ReplyPrefix(kServer + "AssetBundlesLZMA_Android/", 200, BundleFile(), 1);
  fake.ReplyPrefix(kServer + "JsonAes2/item.bytes", 200, ItemTable(4));
  StartGame();
  game->UpdateDataInfo({"item", 1});
  // Versions equal to the server's and files on disk would normally mean nothing to do, so a
  // request made now comes from the repair.
  game->UpdateAssetDataInfo({"Icons", 1});
  game->UpdateAssetDataInfo({"Cards", 1});
  WriteFile(folder / "data" / "AssetBundles" / "Icons.bundle", "x");
  WriteFile(folder / "data" / "AssetBundles" / "Cards.bundle", "x");
  Downloaded("item", ItemTable(1));
  Title().AssetBundleRepair();
  EXPECT_TRUE(Title().updateInfo == std::nullopt) << "no record yet: the repair does nothing";
  EXPECT_FALSE(Active("UI Root/UI_Common/LoadingFlower"));
  driver.Step(2);
  ASSERT_TRUE(Title().updateInfo.has_value());
  http->ClearCalls();

  Title().AssetBundleRepair();
  EXPECT_TRUE(Active("UI Root/UI_Common/LoadingFlower"));
  std::vector<std::string> labels;
  // Keeps a label when it differs from the last one kept, so repeated frames collapse and the list
  // shows each count from 0/2 to 2/2 in turn.
  ASSERT_TRUE(RunUntil([&] {
    const std::string text = driver.LabelPlainText(std::string(kTitle) + "/Title/Download/Text");
    if (labels.empty() || labels.back() != text) labels.push_back(text);
    return Title().DownCompelete;
  }));
  EXPECT_EQ(labels, (std::vector<std::string>{"Load Assets...  0/2", "Load Assets...  1/2", "Load Assets...  2/2"}));
  EXPECT_EQ(Urls().size(), 2u) << "the up-to-date table is not fetched";
  EXPECT_FALSE(Active("UI Root/UI_Common/LoadingFlower"));

  http->ClearCalls();
  // The table repair fetches item although version 1 is recorded and present. The level goes from
  // 1 to 4, and the bundles are left alone.
  Title().DataRepair();
  ASSERT_TRUE(RunUntil([&] { return Title().DownCompelete && http->Pending() == 0; }));
  driver.Step();
  EXPECT_EQ(Urls(), (std::vector<std::string>{kServer + "JsonAes2/item.bytes"}));
  EXPECT_EQ(ItemLevel(), 4);
}

}  // namespace
}  // namespace title_test
