// Inheritance against the local game server on loopback: a second data folder restores an equal save by code and by id and password.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/SaveLoadData.h"
#include "engine/RecordJson.h"
#include "tests/game-server/ServerHarness.h"
#include "tests/online/TitleWorld.h"

namespace title_test {
namespace {

// A real server process is paired with fresh data folders that stand for devices. The save is
// uploaded through the harness, then NewDevice starts a game on an empty folder and the title's
// inherit panel fetches the save, first by code and then by id and password. NewDevice has to run
// before the title is used, because it ends the running game and starts the next one. Stored text
// is compared with the uploaded text, so a changed field order or number would fail too.
class InheritanceServer : public TitleWorld {
 protected:
  // A new device: its own data folder and store, the title on the inherit panel.
  void NewDevice(const std::string& name, int port) {
    // The store is closed and the game ended before the root moves, so nothing of the old device
    // carries over into the new folder.
    engine::Prefs::Close();
    EndGame();
    fs::create_directories(folder / name);
    engine::DataFolder::SetRoot((folder / name).string());
    OpenStore();
    ASSERT_TRUE(CorutineInstance::SetServer("http://127.0.0.1:" + std::to_string(port) + "/quillmarch/"));
    StartGame();
    Title().ShowSetting();
    Title().ShowInheritPanel();
  }
  std::string Stored() const { return engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J); }
};

TEST_F(InheritanceServer, ASecondDataFolderRestoresAnEqualSaveByCodeAndByIdAndPassword) {
  gameserver::test::ServerHarness server;
  const int32_t uid = server.NewPlayer("Ann");
  ASSERT_GT(uid, 0);
  PlayerSaveData first;
  first.UID = uid;
  first.PlayerName = "Ann";
  first.Money = 4321;
  first.OldCoin = 17;
  const std::string uploaded = engine::ToJson(first);
  const std::string code = server.Inherit(uid, uploaded);
  ASSERT_EQ(code.size(), 6u) << code;

  NewDevice("device2", server.Port());
  Title().OnInheritSwitch(0);
  Field("InheritPanel/UseInherit/Input").SetValue(code);
  Title().GoInherit();
  ASSERT_TRUE(RunUntilServed([&] { return game->saveData.UID == uid; }));
  EXPECT_EQ(Stored(), uploaded);
  EXPECT_EQ(Hint(), "welcome back Ann");

  // The inheritance code serves as the old password here, and the server answers a successful
  // change with the new password.
  const std::string reply = server.Post("SendChangePwd.php", {{"uid", std::to_string(uid)}, {"old_pwd", code},
                                                             {"new_pwd", "pw1234"}});
  ASSERT_EQ(reply, "pw1234");
  NewDevice("device3", server.Port());
  char typed[16];
  // The id field needs ten characters, so shorter ids are padded with zeros: 42 would become
  // "0000000042". The largest int32_t already has ten digits, so the buffer of 16 is enough.
  std::snprintf(typed, sizeof typed, "%010d", uid);
  Field("InheritPanel/UsePwd/Uid").SetValue(typed);
  Field("InheritPanel/UsePwd/Pwd").SetValue("pw1234");
  Title().GoInheritPwd();
  ASSERT_TRUE(RunUntilServed([&] { return game->saveData.UID == uid; }));
  EXPECT_EQ(Stored(), uploaded);
  EXPECT_EQ(game->saveData.OldCoin, 17);
}

}  // namespace
}  // namespace title_test
