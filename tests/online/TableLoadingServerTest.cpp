// Table updates against the local game server on loopback: a changed table reaches the next start, and the backup host stands in.
#include <gtest/gtest.h>

#include <string>

#include "engine/RecordJson.h"
#include "tests/game-server/ServerHarness.h"
#include "tests/online/TitleWorld.h"

namespace title_test {
namespace {

// Runs the title's table update over real HTTP, with a harness server on loopback serving a folder
// that the test fills first. That folder gets an update record with the item version under test,
// plus table files in JsonAes2 for the main host or JsonAes for the backup. The test then names
// the server, starts the game and polls until the title shows the awaited state. Port 1 plays the
// unreachable main server, and the server is set before the game starts because the title asks for
// the record on its own.
std::string ServerRecord(int itemVersion) {
  return "<?xml version=\"1.0\"?><UpdateInfo><UseServerData>true</UseServerData><Datas>"
         "<UpdateFileInfo><FileName>item</FileName><VersionNum>" + std::to_string(itemVersion) +
         "</VersionNum></UpdateFileInfo>"
         "<UpdateFileInfo><FileName>npc</FileName><VersionNum>1</VersionNum></UpdateFileInfo>"
         "</Datas><AssetDatas/></UpdateInfo>";
}

class TableLoadingServer : public TitleWorld {
 protected:
  std::string Base(const gameserver::test::ServerHarness& server) const {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  }
  // The sources of the item table give row 1001 different levels, so this number tells which copy
  // is loaded.
  int ItemLevel() const { return DataTableManager::GetItemData(1001).Lv; }
  // A second app start on the same data folder, with the game server out of reach.
  void RestartWithServerDown() {
    engine::Prefs::Close();
    EndGame();
    OpenStore();
    ASSERT_TRUE(CorutineInstance::SetServer("http://127.0.0.1:1/quillmarch/"));
    // Empties the item table in memory, so that a level 9 seen after the restart must have been
    // loaded again and cannot be left over from the first run.
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::ItemData, "[]");
    StartGame();
  }
};

TEST_F(TableLoadingServer, AChangedTableIsDownloadedRecordedAndLoadedAtTheNextStartWhileACorruptOneFallsBack) {
  const fs::path root = folder / "server";
  WriteFile(root / "update_info.xml", ServerRecord(2));
  WriteFile(root / "JsonAes2" / "item.bytes", AsText(TableFile(R"([{"ID":1001,"Lv":9}])")));
  WriteFile(root / "JsonAes2" / "npc.bytes", "this is not an enciphered table");
  BuiltIn("npc", R"([{"ID":5,"Lv":3}])");
  gameserver::test::ServerHarness server({}, root);
  ASSERT_TRUE(CorutineInstance::SetServer(Base(server) + "quillmarch/"));
  StartGame();
  // The completion flag is already true after the local load at start-up, so the wait also needs
  // the record to have arrived.
  ASSERT_TRUE(RunUntilServed([&] { return Title().updateInfo.has_value() && Title().DownCompelete; }));
  EXPECT_EQ(ItemLevel(), 9);
  EXPECT_EQ(DataTableManager::GetNpcData(5).ID, 5) << "the corrupt download gave way to the built-in table";
  EXPECT_EQ(game->FileDatas.Find("item")->VersionNum, 2);

  RestartWithServerDown();
  // The toast marks the failed update check, so what follows was read from the data folder and the
  // store, not from a server.
  ASSERT_TRUE(RunUntilServed([&] { return Toast() == "Connection Error"; }));
  EXPECT_EQ(ItemLevel(), 9) << "loaded from the downloaded file";
  EXPECT_EQ(DataTableManager::GetNpcData(5).ID, 5);
  ASSERT_NE(game->FileDatas.Find("item"), nullptr);
  EXPECT_EQ(game->FileDatas.Find("item")->VersionNum, 2);
}

TEST_F(TableLoadingServer, TheBackupHostAnswersWhenTheMainServerIsDown) {
  const fs::path root = folder / "backup";
  // The flag must read exactly 1, with no trailing newline, or the notice does not open.
  WriteFile(root / "flag", "1");
  WriteFile(root / "Announce" / "Tw" / "Announce_info.xml",
            "<AnnounceInfo><Flag>true</Flag><Content>Served from the backup host</Content></AnnounceInfo>");
  WriteFile(root / "update_info.xml", ServerRecord(3));
  WriteFile(root / "JsonAes" / "item.bytes", AsText(TableFile(R"([{"ID":1001,"Lv":4}])")));
  gameserver::ServerOptions options;
  options.backup = true;
  gameserver::test::ServerHarness backup(options, root);
  ASSERT_TRUE(CorutineInstance::SetServer("http://127.0.0.1:1/quillmarch/"));
  ASSERT_TRUE(CorutineInstance::SetBackupService(Base(backup)));
  StartGame();
  // The close button appears when the notice's download run is over, so the table and its recorded
  // version can be checked right after it.
  ASSERT_TRUE(RunUntilServed([&] { return Active("UI Root/UI_BackupServer/Close"); }));
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_BackupServer/Content"), "Served from the backup host");
  EXPECT_EQ(ItemLevel(), 4);
  EXPECT_EQ(game->FileDatas.Find("item")->VersionNum, 3);
  EXPECT_TRUE(engine::DataFolder::Exists("item.bytes"));
}

}  // namespace
}  // namespace title_test
