// The GET layout of the game server and the backup host, the folder-preparing mode and the signal stop.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <pugixml.hpp>

#include "engine/Log.h"
#include "tests/game-server/ServerHarness.h"
#include "tests/game-server/ServerProcess.h"
#include "tools/game-server/RootPreparer.h"

namespace gameserver::test {
namespace {

namespace fs = std::filesystem;

// The explicit length keeps the zero byte in. Built from the literal alone, the string would end
// after its first byte, and the byte-for-byte checks would no longer cover binary content.
const std::string kTableBytes("\x01\x00\xFFtable", 8);

TEST(GameServerFiles, ServesTheLayoutByteForByteAndIgnoresTheCacheBuster) {
  TempFolder folder;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"update_info.xml", "<UpdateInfo/>"},
      {"JsonAes2/item.bytes", kTableBytes},
      {"AssetBundlesLZMA_Android/ui_main.lzma", std::string("\x5D\x00\x00", 3)},
      {"Announce/En/Announce_info.xml", "<AnnounceInfo/>"},
      {"Announce/En/board_banner.jpg", "\xFF\xD8jpeg"},
      {"Texture/g_1.png", "\x89PNG"},
  };
  for (const auto& [path, bytes] : files) folder.Write("root/" + path, bytes);
  ServerHarness server({}, folder.Path() / "root");
  for (const auto& [path, bytes] : files) {
    // The query goes on the URL but not on the stored file's name, so the bytes match only if the
    // server leaves it out when it looks up the file.
    const auto result = server.Get("/quillmarch/" + path + "?p=123");
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 200) << path;
    EXPECT_EQ(result->body, bytes) << path;
  }
  EXPECT_EQ(server.Get("/quillmarch/JsonAes2/item.bytes")->get_header_value("Content-Type"), "application/octet-stream");
}

TEST(GameServerFiles, RefusesEveryPathThatLeavesTheFolderOrNamesNoFile) {
  TempFolder folder;
  // secret.txt lies beside the served folder, where the climbing paths and the escape link lead.
  // It has to exist, or a 404 would show only that there was nothing to find.
  folder.Write("secret.txt", "outside");
  folder.Write("root/JsonAes2/item.bytes", kTableBytes);
  fs::create_symlink(folder.Path(), folder.Path() / "root" / "escape");
  fs::create_symlink(folder.Path() / "root" / "JsonAes2", folder.Path() / "root" / "inside");
  ServerHarness server({}, folder.Path() / "root");
  // The paths climb with plain and percent-encoded dots, go through the outward link, name a
  // folder instead of a file, double a slash, miss the file, leave out the prefix, or use an
  // encoded backslash (%5C) as separator.
  for (const std::string path :
       {"/quillmarch/../secret.txt", "/quillmarch/%2E%2E/secret.txt", "/quillmarch/JsonAes2/../../secret.txt",
        "/quillmarch/escape/secret.txt", "/quillmarch/JsonAes2", "/quillmarch/", "/quillmarch//JsonAes2/item.bytes",
        "/quillmarch/JsonAes2/missing.bytes", "/JsonAes2/item.bytes", "/quillmarch/JsonAes2%5Citem.bytes"}) {
    const auto result = server.Get(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 404) << path;
  }
  // A link that stays inside the folder is followed.
  EXPECT_EQ(server.Get("/quillmarch/inside/item.bytes")->body, kTableBytes);
}

TEST(GameServerFiles, BackupHostServesItsOwnLayoutAndFlagAndNoScripts) {
  TempFolder folder;
  folder.Write("assets/json/item.bytes", kTableBytes);
  ServerOptions prepare;
  prepare.backup = true;
  prepare.root = (folder.Path() / "backup").string();
  prepare.assets = (folder.Path() / "assets").string();
  prepare.bundles = (folder.Path() / "none").string();
  // Only item.bytes is written by hand, and the bundles folder does not exist, yet preparing must
  // succeed. This has to run before the harness starts, because the server below serves the folder
  // made here.
  ASSERT_TRUE(RootPreparer::Prepare(prepare));

  ServerOptions options;
  options.backup = true;
  ServerHarness server(options, folder.Path() / "backup");
  EXPECT_EQ(server.Get("/quillmarch/BackupService/flag?p=5")->body, "1");
  EXPECT_EQ(server.Get("/quillmarch/BackupService/JsonAes/item.bytes?p=7")->body, kTableBytes);
  EXPECT_EQ(server.Get("/quillmarch/BackupService/update_info.xml")->status, 200);
  EXPECT_EQ(server.Get("/quillmarch/BackupService/Announce/Kn/Announce_info.xml")->status, 200);
  // In backup mode the main layout is gone: the same record that was just served under
  // BackupService is not found one level up, and posting to a script gives 404 as well.
  EXPECT_EQ(server.Get("/quillmarch/update_info.xml")->status, 404);
  int status = 0;
  server.Post("GetTimes.php", {{"uid", "0"}}, &status);
  EXPECT_EQ(status, 404);
}

// Reads one list of the record into file name and version. A gtest ASSERT cannot be used in a
// function that returns a value, so a record that fails to load marks the test failed and yields
// an empty map.
std::map<std::string, int> Versions(const fs::path& record, const char* list) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_file(record.c_str()));
  std::map<std::string, int> versions;
  for (const pugi::xml_node entry : document.child("UpdateInfo").child(list).children("UpdateFileInfo")) {
    versions[entry.child_value("FileName")] = entry.child("VersionNum").text().as_int();
  }
  return versions;
}

TEST(GameServerFiles, PreparingListsTheCopiedFilesAndRaisesOnlyTheVersionsOfChangedOnes) {
  TempFolder folder;
  folder.Write("assets/json/item.bytes", kTableBytes);
  folder.Write("assets/json/npc.bytes", "npc v1");
  folder.Write("bundles/ui_main.lzma", "bundle");
  ServerOptions options;
  options.root = (folder.Path() / "root").string();
  options.assets = (folder.Path() / "assets").string();
  options.bundles = (folder.Path() / "bundles").string();
  options.buildVersion = 7;
  const fs::path record = folder.Path() / "root" / "update_info.xml";
  {
    // The capture lives only in this block, around the first run. A table that is not there yet is
    // reported as information and does not make preparing fail.
    engine::LogCapture log;
    ASSERT_TRUE(RootPreparer::Prepare(options));
    EXPECT_TRUE(log.Contains(engine::LogKind::Info, "stage.bytes yet; skipped"));
  }
  // Whole maps are compared, so a listed file that was never copied would fail too. Names lose
  // their extension, and every file starts at version 1.
  EXPECT_EQ(Versions(record, "Datas"), (std::map<std::string, int>{{"item", 1}, {"npc", 1}}));
  EXPECT_EQ(Versions(record, "AssetDatas"), (std::map<std::string, int>{{"ui_main", 1}}));

  // An edit to the record by hand survives; a changed table goes up one version.
  pugi::xml_document edited;
  ASSERT_TRUE(edited.load_file(record.c_str()));
  edited.child("UpdateInfo").child("Android_Flag").text().set("true");
  ASSERT_TRUE(edited.save_file(record.c_str()));
  // Both texts are six bytes long, so the file's size alone cannot reveal the change; npc must
  // still go from 1 to 2 while item stays at 1.
  folder.Write("assets/json/npc.bytes", "npc v2");
  ASSERT_TRUE(RootPreparer::Prepare(options));
  EXPECT_EQ(Versions(record, "Datas"), (std::map<std::string, int>{{"item", 1}, {"npc", 2}}));
  pugi::xml_document again;
  ASSERT_TRUE(again.load_file(record.c_str()));
  EXPECT_STREQ(again.child("UpdateInfo").child_value("Android_Flag"), "true");
  EXPECT_STREQ(again.child("UpdateInfo").child_value("Android_Build_Version"), "7");
  std::ifstream copied(folder.Path() / "root" / "JsonAes2" / "npc.bytes");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "npc v2");
}

TEST(GameServerFiles, RefusesToStartWithTheDatabaseInsideTheServedFolder) {
  TempFolder folder;
  fs::create_directories(folder.Path() / "root");
  ServerOptions options;
  options.root = (folder.Path() / "root").string();
  options.db = (folder.Path() / "root" / "game.db").string();
  GameServerApp app(options, [] { return int64_t{0}; });
  // The capture must exist before Open runs, since the refusal is told apart from other failures
  // only by its error message.
  engine::LogCapture log;
  EXPECT_FALSE(app.Open());
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "must not lie inside the served folder"));
}

TEST(GameServerFiles, TheExecutableStopsCleanlyOnSigterm) {
  ServerProcess server;
  // Left to its default action, SIGTERM would kill the process, so a stop with 0 relies on the
  // program handling the signal.
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  EXPECT_TRUE(fs::exists(server.DbPath()));
}

}  // namespace
}  // namespace gameserver::test
