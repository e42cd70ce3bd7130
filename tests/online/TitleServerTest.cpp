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

  // The start-up upload of the ranking record gives the new player the id from the reply.
  ASSERT_TRUE(RunUntilServed([&] { return game->saveData.UID > 0; }));
  EXPECT_GE(game->saveData.UID, 1000000000);
}

}  // namespace
}  // namespace title_test
