// A late-game save through the game's own request code and the local game server: ranked, backed up, restored whole.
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

// Every list of the save filled: 1,500 bag stacks and a long career's worth of pets, quests, stalls and books.
void FillLateGame(GameMain& game) {
  // Part of the data goes straight into the save, but items, pets, missions and others go into the
  // game's own collections. The test later checks that the item stacks have reached the save's
  // list.
  PlayerSaveData& save = game.saveData;
  save.PlayerName = "鍛冶屋ミナ";
  save.StatusTag = "master smith";
  save.Money = 987'654'321'012;
  // Above 2^53 a double no longer holds each integer: 2^53 + 1 would round to 2^53. A path that
  // passes ids through floating point would therefore change them. The counter also lies beyond
  // the highest stack id used below, 2^53 + 1499.
  save.UDIDCounter = (uint64_t{1} << 53) + 9000;
  save.QuickItems = {3001, 3002, 3003, 3004};
  save.coinShopSave.marketItems = {MarketItem(21501, 2), MarketItem(21502, 1)};
  save.battleSave =
      BattleSave{1, 420, {11, 12, 13}, {900000, 800000, 700000}, {1.f, 2.f, 3.f}, {0.f, 0.f, 0.f}, true, 9, 5001};
  for (uint64_t n = 0; n < 1500; ++n) {
    // The first value repeats after 700 stacks, so n = 0 and n = 700 both give 1000. The Uid, 2^53
    // + n, differs for each stack and is the key, so 1,500 separate entries remain.
    const ItemAbility stack{static_cast<uint16_t>(1000 + n % 700),
                            (uint64_t{1} << 53) + n,
                            static_cast<uint8_t>(n % 20),
                            false,
                            n % 5 == 0,
                            static_cast<uint16_t>(1 + n % 98),
                            static_cast<uint16_t>(700 + n % 600)};
    game.ItemPack.TryAdd(stack.Uid, ItemUnit(stack));
  }
  for (uint16_t n = 0; n < 120; ++n)
    game.PetPack.TryAdd(2000 + n, PetAbility{static_cast<uint16_t>(2000 + n), n, 60, 77});
  for (uint16_t n = 1; n <= 250; ++n) {
    MissionSave mission(n);
    // Alternates between 2 for odd and 1 for even numbers, so both states occur.
    mission.State = 1 + n % 2;
    mission.CompeleteTimes = n;
    // At this size neighbouring doubles are 128 apart, so the last digits survive only if the
    // value stays an integer throughout.
    mission.TimeTick = 638'712'864'000'000'000 + n;
    game.MissionFlag.TryAdd(n, mission);
  }
  for (uint8_t n = 0; n < 12; ++n) {
    MarketSave stall(n);
    stall.marketItems = {MarketItem(900 + n, 4), MarketItem(950 + n, 2)};
    stall.ItemCount = 2;
    game.MarketSaveData.TryAdd(n, stall);
  }
  for (uint16_t n = 0; n < 150; ++n) game.EffectValues.TryAdd(20000 + n, EffectValueSave(20000 + n, n * 7));
  for (uint16_t n = 0; n < 320; ++n) {
    game.FormulaSaves.TryAdd(300 + n, FormulaStruct(300 + n, n % 2 == 0));
    game.Illus_Monster.TryAdd(3000 + n, FormulaStruct(3000 + n, true));
    game.Illus_Food.TryAdd(6000 + n, FormulaStruct(6000 + n, false));
    game.Illus_Equip.TryAdd(400 + n, FormulaStruct(400 + n, true));
  }
  for (uint8_t n = 0; n < 5; ++n) game.DevelopSaves.TryAdd(n, DevelopSave{n, 1002, 2026, 2, 3, 4, 5, 6, 7200});
  for (const char* table : {"item", "string", "dialogue", "forging", "npc", "stage", "level", "market", "mission",
                            "platform", "map", "effects"}) {
    game.UpdateDataInfo(UpdateFileInfo{table, 4});
    game.UpdateAssetDataInfo(UpdateFileInfo{std::string("ui_") + table, 3});
  }
  game.CharacterList = {1, 2, 3, 4, 5, 6, 7, 8};
}

class LargeSaveServer : public RequestLayerWorld {
 protected:
  void SetUp() override {
    RequestLayerWorld::SetUp();
    // The base fixture installs the fake backend; removing it sends the requests over loopback to
    // the harness, whose port goes into the server address next.
    engine::Http::SetBackend(nullptr);
    ASSERT_TRUE(CorutineInstance::SetServer("http://127.0.0.1:" + std::to_string(harness.Port()) + "/quillmarch/"));
  }

  // Sends one request through the game and runs frames until its callback has the reply, for at most 20 seconds.
  std::optional<std::string> Exchange(const std::function<void(CorutineInstance::OnRequestCallback)>& send) {
    std::optional<std::string> reply;
    send([&](const std::string& text) { reply = text; });
    // The steady clock keeps the limit independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!reply && std::chrono::steady_clock::now() < until) {
      // Replies are delivered by running frames, so waiting without stepping would never end in a
      // callback. The short sleep gives the server time without spinning.
      driver.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Still empty if the callback was not called within the time limit, which callers check before
    // reading the value.
    return reply;
  }

  gameserver::test::ServerHarness harness;
};

TEST_F(LargeSaveServer, ALateGameSaveIsRankedBackedUpAndRestoredByteForByte) {
  FillLateGame(*game);
  // Id 0 stands for a player the server does not know yet; the ranking reply then carries the new
  // id in SelfUid.
  game->saveData.UID = 0;
  const std::optional<std::string> ranking =
      Exchange([&](auto done) { server->SendRankRequest(0, server->PlayerDataPack(), 0, done); });
  ASSERT_TRUE(ranking.has_value());
  // With exceptions switched off, unreadable text gives a discarded value, which is not an object
  // and so fails the next check with the reply shown.
  const nlohmann::json rank = nlohmann::json::parse(*ranking, nullptr, false);
  ASSERT_TRUE(rank.is_object()) << ranking->substr(0, 200);
  const int32_t uid = rank.value("SelfUid", 0);
  ASSERT_GT(uid, 0);

  // The new id has to be in the save before the text is taken, because the backup carries it and
  // the final comparison is byte for byte.
  game->saveData.UID = uid;
  const std::string uploaded = engine::ToJson(game->saveData);
  // Guards the purpose of the test: if the filling shrank below 204,800 bytes, the round trip
  // would no longer exercise a large body.
  ASSERT_GT(uploaded.size(), 200u * 1024);
  ASSERT_EQ(game->saveData.ItemPackAbility.size(), 1500u);
  const std::optional<std::string> code = Exchange([&](auto done) { server->SendInheritData(uid, done); });
  ASSERT_TRUE(code.has_value());
  ASSERT_EQ(code->size(), 6u) << code->substr(0, 200);

  const std::optional<std::string> restored = Exchange([&](auto done) { server->SendGetInheritData(*code, done); });
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(*restored, uploaded);
}

}  // namespace
}  // namespace online_test
