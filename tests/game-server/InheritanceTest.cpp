// Moving a save between devices: uploaded, fetched back byte for byte by code or by id and password, and guarded.
#include <gtest/gtest.h>

#include "tests/game-server/ServerHarness.h"
#include "tools/game-server/Credentials.h"
#include "tools/game-server/GameScripts.h"

namespace gameserver::test {
namespace {

TEST(GameServerInheritance, SaveComesBackByteForByteByCodeAndByIdAndPassword) {
  ServerHarness server;
  const int32_t uid = server.NewPlayer();
  const std::string id = std::to_string(uid);
  const std::string save = SaveText(uid);
  const std::string code = server.Inherit(uid, save);
  ASSERT_EQ(code.size(), Credentials::kCodeLength);
  EXPECT_EQ(code.find_first_not_of(Credentials::kCodeAlphabet), std::string::npos);

  EXPECT_EQ(server.Post("GetInherit.php", {{"code", code}}), save);
  std::string typed = code;
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", typed}}), save);
  // Until a password is set, the code stands as the password, as the game's password form fills it in.
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", id}, {"pwd", code}}), save);

  EXPECT_EQ(server.Post("SendChangePwd.php", {{"uid", id}, {"old_pwd", code}, {"new_pwd", "abc123"}}), "abc123");
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", id}, {"pwd", "abc123"}}), save);
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", id}, {"pwd", code}}), "1");
  EXPECT_EQ(server.Post("SendChangePwd.php", {{"uid", id}, {"old_pwd", "abc123"}, {"new_pwd", "Xyz789"}}), "Xyz789");
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", id}, {"pwd", "abc123"}}), "1");
}

TEST(GameServerInheritance, LaterUploadsKeepTheCodeAndNeedThePasswordOnceOneIsSet) {
  ServerHarness server;
  const int32_t uid = server.NewPlayer();
  const std::string code = server.Inherit(uid, SaveText(uid, "Ann", 1));
  EXPECT_EQ(server.Inherit(uid, SaveText(uid, "Ann", 2)), code);
  ASSERT_EQ(server.Post("SendChangePwd.php", {{"uid", std::to_string(uid)}, {"old_pwd", code}, {"new_pwd", "Pw0001"}}),
            "Pw0001");

  EXPECT_EQ(server.Inherit(uid, SaveText(uid, "Ann", 3)), "3");
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", code}}), SaveText(uid, "Ann", 2));
  EXPECT_EQ(server.Inherit(uid, SaveText(uid, "Ann", 4), "Pw0001"), code);
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", code}}), SaveText(uid, "Ann", 4));
}

TEST(GameServerInheritance, FetchRepliesTellNoMatchNoSaveAndMalformedApart) {
  ServerHarness server;
  const int32_t uid = server.NewPlayer();
  // An account that holds a code but no save yet; the protocol alone never makes one.
  ASSERT_TRUE(server.Db().SetCode(uid, "ZZZZZ2"));
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", "ZZZZZ2"}}), "2");
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", "ZZZZZ3"}}), "1");
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", "ZZZZZ"}}), "10");
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", "1999999999"}, {"pwd", "abc123"}}), "1");
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", "123456789"}, {"pwd", "abc123"}}), "10");
}

TEST(GameServerInheritance, TooManyFailuresFromOneAddressRefuseEvenTheRightCodeUntilTheWindowPasses) {
  ServerHarness server;
  const int32_t uid = server.NewPlayer();
  const std::string save = SaveText(uid);
  const std::string code = server.Inherit(uid, save);
  for (int attempt = 0; attempt < GameScripts::kMaxFailures; ++attempt) {
    ASSERT_EQ(server.Post("GetInherit.php", {{"code", "QQQQQ" + std::to_string(2 + attempt % 8)}}), "1");
  }
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", code}}), "1");
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", std::to_string(uid)}, {"pwd", code}}), "1");
  server.Advance(10 * 60 + 1);
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", code}}), save);
}

// Guesses spread over many addresses still run into the limit of the one account or code they aim at.
TEST(GameServerInheritance, GuessesAtOneAccountFromManyAddressesAreLimitedPerAccount) {
  GameServerDb db;
  ASSERT_TRUE(db.Open(":memory:"));
  int64_t now = 0;
  GameScripts scripts(db, [&] { return now; });
  ASSERT_TRUE(db.CreatePlayer(1234567890));
  ASSERT_TRUE(db.StoreSave(1234567890, "{}"));
  ASSERT_TRUE(db.SetCode(1234567890, "ABCDEF"));
  const auto guess = [&](const char* script, GameScripts::Fields form, int address) {
    return scripts.Answer(script, form, "10.0.0." + std::to_string(address)).value_or("none");
  };
  for (int address = 0; address < GameScripts::kMaxFailures; ++address) {
    ASSERT_EQ(guess("GetInheritPwd.php", {{"uid", "1234567890"}, {"pwd", "wrong" + std::to_string(address)}}, address),
              "1");
  }
  EXPECT_EQ(guess("GetInheritPwd.php", {{"uid", "1234567890"}, {"pwd", "ABCDEF"}}, 99), "1");
  EXPECT_EQ(guess("SendChangePwd.php", {{"uid", "1234567890"}, {"old_pwd", "ABCDEF"}, {"new_pwd", "Mine00"}}, 98),
            "1");
  // The code path is limited by address and by code, so it still serves a fresh address.
  EXPECT_EQ(guess("GetInherit.php", {{"code", "ABCDEF"}}, 97), "{}");
  now += GameScripts::kFailureWindowTicks;
  EXPECT_EQ(guess("GetInheritPwd.php", {{"uid", "1234567890"}, {"pwd", "ABCDEF"}}, 99), "{}");
}

TEST(GameServerInheritance, PasswordsAreStoredHashedWithTheirOwnSalt) {
  ServerHarness server;
  const int32_t first = server.NewPlayer();
  const int32_t second = server.NewPlayer();
  for (const int32_t uid : {first, second}) {
    const std::string code = server.Inherit(uid, SaveText(uid));
    ASSERT_EQ(server.Post("SendChangePwd.php", {{"uid", std::to_string(uid)}, {"old_pwd", code}, {"new_pwd", "Same00"}}),
              "Same00");
  }
  const auto a = server.Db().Password(first);
  const auto b = server.Db().Password(second);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->salt, b->salt);
  EXPECT_NE(a->hash, b->hash);
  EXPECT_EQ(std::string(a->hash.begin(), a->hash.end()).find("Same00"), std::string::npos);
  EXPECT_TRUE(Credentials::Verify("Same00", *a));
  EXPECT_FALSE(Credentials::Verify("Same01", *a));
}

}  // namespace
}  // namespace gameserver::test
