// The title against the local game server on loopback: a new player named on the title starts and gets an id.
#include <gtest/gtest.h>

#include <string>

#include "tests/game-server/ServerHarness.h"
#include "tests/online/TitleWorld.h"

namespace title_test {
namespace {

using TitleServer = TitleWorld;

TEST_F(TitleServer, ANewPlayerNamedOnTheTitleStartsAndGetsAnIdFromTheRankingReply) {
  gameserver::test::ServerHarness server;
  ASSERT_TRUE(CorutineInstance::SetServer("http://127.0.0.1:" + std::to_string(server.Port()) + "/quillmarch/"));
  UI_Login::SetStartName("Rook");
  StartGame();
  ASSERT_TRUE(RunUntilServed([&] { return UI_Login::Inst == nullptr && game->_UI_Guild != nullptr; }));
  EXPECT_EQ(game->saveData.PlayerName, "Rook");

  std::string reply;
  CorutineInstance::Inst->SendRankRequest(game->saveData.UID, CorutineInstance::Inst->PlayerDataPack(), 0,
                                          [&reply](const std::string& text) { reply = text; });
  ASSERT_TRUE(RunUntilServed([&] { return !reply.empty(); }));
  const size_t at = reply.find("\"SelfUid\":");
  ASSERT_NE(at, std::string::npos) << reply;
  EXPECT_GT(std::stoll(reply.substr(at + 10)), 0);
}

}  // namespace
}  // namespace title_test
