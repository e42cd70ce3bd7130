// The request layer against the real local game server on a loopback port: a new player's id, backup and inheritance.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/RecordJson.h"
#include "tests/game-server/ServerHarness.h"
#include "tests/online/RequestLayerWorld.h"

namespace online_test {
namespace {

class RequestLayerServer : public RequestLayerWorld {
 protected:
  void SetUp() override {
    RequestLayerWorld::SetUp();
    engine::Http::SetBackend(nullptr);
    engine::Http::SetTimeoutSeconds(10);
    ASSERT_GT(harness.Port(), 0);
    ASSERT_TRUE(CorutineInstance::SetServer("http://127.0.0.1:" + std::to_string(harness.Port()) + "/quillmarch/"));
  }
  void TearDown() override {
    engine::Http::SetTimeoutSeconds(30);
    RequestLayerWorld::TearDown();
  }

  // Runs frames until the condition holds, for at most ten seconds.
  void RunUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      driver.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Sends one request and runs frames until its callback has the reply.
  std::optional<std::string> Exchange(const std::function<void(CorutineInstance::OnRequestCallback)>& send) {
    std::optional<std::string> reply;
    send([&](const std::string& text) { reply = text; });
    RunUntil([&] { return reply.has_value(); });
    return reply;
  }

  gameserver::test::ServerHarness harness;
};

TEST_F(RequestLayerServer, NewPlayerGetsAnIdAndItsBackupRestoresTheSameSaveByCode) {
  game->saveData.UID = 0;
  game->saveData.PlayerName = "Quill";
  game->saveData.Money = 12345;

  std::optional<std::string> ranking =
      Exchange([&](auto cb) { server->SendRankRequest(0, server->PlayerDataPack(), 0, cb); });
  ASSERT_TRUE(ranking.has_value());
  const nlohmann::json rank = nlohmann::json::parse(*ranking, nullptr, false);
  ASSERT_TRUE(rank.is_object()) << *ranking;
  const int32_t uid = rank.value("SelfUid", 0);
  ASSERT_GT(uid, 0);
  game->saveData.UID = uid;
  const std::string stored = game->Save();

  std::optional<std::string> code = Exchange([&](auto cb) { server->SendInheritData(uid, cb); });
  ASSERT_TRUE(code.has_value());
  ASSERT_EQ(code->size(), 6u) << *code;

  // A second device: a fresh store and save, restored by the code alone.
  engine::Prefs::OpenMemory();
  game->saveData = PlayerSaveData{};
  std::optional<std::string> restored = Exchange([&](auto cb) { server->SendGetInheritData(*code, cb); });
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(*restored, stored);
  PlayerSaveData save;
  ASSERT_TRUE(engine::FromJson(*restored, save));
  EXPECT_EQ(save.UID, uid);
  EXPECT_EQ(save.PlayerName, "Quill");
  EXPECT_EQ(save.Money, 12345);
}

TEST_F(RequestLayerServer, AWrongCodeIsAnsweredWithTheServersMessageAndNoSave) {
  std::optional<std::string> reply;
  server->SendGetInheritData("ZZZZZZ", [&](const std::string& text) { reply = text; });
  RunUntil([&] { return !Hint().empty(); });
  EXPECT_FALSE(reply.has_value());
  EXPECT_EQ(Hint(), "no such save");
  EXPECT_FALSE(Busy());
}

}  // namespace
}  // namespace online_test
