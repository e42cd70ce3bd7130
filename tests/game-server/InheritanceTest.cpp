// Moving a save between devices: uploaded, fetched back byte for byte by code or by id and password, and guarded.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/Clock.h"
#include "engine/Log.h"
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
  // Players may type the code in lower case, so the lookup has to ignore case even though codes
  // are handed out in the fixed alphabet.
  std::string typed = code;
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", typed}}), save);
  // Until a password is set, the code stands as the password, as the game's password form fills it in.
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", id}, {"pwd", code}}), save);

  EXPECT_EQ(server.Post("SendChangePwd.php", {{"uid", id}, {"old_pwd", code}, {"new_pwd", "abc123"}}), "abc123");
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", id}, {"pwd", "abc123"}}), save);
  // Setting a password ends the code's role as a password, and a second change ends the first
  // password too; both then get "1", the reply for no match.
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

  // This upload carries no password, so it is refused with "3", and the next fetch must still
  // return the second save. With the password the fourth save replaces it, and the code stays the
  // same throughout.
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
  // "1" means no account matches, "2" an account without a save, and "10" an input of the wrong
  // length: here a code of five characters, and below an id of nine digits instead of ten.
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
    // The last character runs from 2 to 9, so these are well-formed codes that count as wrong
    // guesses. The eight codes repeat, which shows that repeated guesses count each time.
    ASSERT_EQ(server.Post("GetInherit.php", {{"code", "QQQQQ" + std::to_string(2 + attempt % 8)}}), "1");
  }
  // A blocked sender gets the same "1" as a wrong guess, even for the right code. The failures
  // were made by code, yet the password script refuses as well, so both share one count for the
  // address.
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", code}}), "1");
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", std::to_string(uid)}, {"pwd", code}}), "1");
  server.Advance(10 * 60 + 1);
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", code}}), save);
}

// The scripts alone over an in-memory database, asked the way the server asks them, with a clock the test moves.
class GameServerGuessing : public ::testing::Test {
 protected:
  static constexpr int32_t kUid = 1234567890;
  // The same id as kUid in the text form that the scripts receive. WrongPassword below spells it
  // out once more, so all three must change together.
  static constexpr const char* kId = "1234567890";

  // The account starts with a save and a code but no password, so "ABCDEF" also serves as its
  // password until a test calls SetPassword.
  void SetUp() override {
    ASSERT_TRUE(db.Open(":memory:"));
    ASSERT_TRUE(db.CreatePlayer(kUid));
    ASSERT_TRUE(db.StoreSave(kUid, "{}"));
    ASSERT_TRUE(db.SetCode(kUid, "ABCDEF"));
  }
  void SetPassword(std::string_view password) {
    const auto hash = Credentials::Hash(password);
    ASSERT_TRUE(hash && db.SetPassword(kUid, *hash));
  }
  // Takes the lock first and hands it to Answer, which may let it go and take it back while
  // hashing. "none" stands for no answer, so an unknown script cannot pass for one of the expected
  // replies.
  std::string Ask(const char* script, const GameScripts::Fields& form, const std::string& address) {
    std::unique_lock lock(mutex);
    return scripts.Answer(script, form, address, lock).value_or("none");
  }
  // Spreads n over the last three parts of the address: 70000 becomes 10.1.17.112. The results
  // stay distinct for n below 16,777,216.
  static std::string Address(int n) {
    return "10." + std::to_string(n / 65536) + "." + std::to_string(n / 256 % 256) + "." + std::to_string(n % 256);
  }

  // The order of these members matters: scripts is built from db and reads now through its clock,
  // so both must be constructed before it and destroyed after it.
  GameServerDb db;
  std::atomic<int64_t> now = 0;
  GameScripts scripts{db, [this] { return now.load(); }};
  std::mutex mutex;
};

GameScripts::Fields WrongPassword(int n) { return {{"uid", "1234567890"}, {"pwd", "wrong" + std::to_string(n % 10)}}; }

GameScripts::Fields WrongCode(int n) {
  std::string code;
  // Writes n in base 32, lowest digit first: 33 gives the alphabet's second character twice, then
  // its first character for the rest. Different n therefore give different codes, and the one real
  // code is swapped for another so that no guess is ever right.
  for (size_t at = 0; at < Credentials::kCodeLength; ++at, n /= 32) code += Credentials::kCodeAlphabet[n % 32];
  return {{"code", code == "ABCDEF" ? "ZZZZZZ" : code}};
}

GameScripts::Fields MalformedCode(int) { return {{"code", "ABC"}}; }

// Guesses spread over many addresses, one each, still run into the limit of the account they aim at or, aimed at
// no account in particular, into the budget of all failed inheritance attempts.
TEST_F(GameServerGuessing, GuessesFromManyAddressesRunIntoTheAccountLimitOrTheGlobalBudget) {
  // allowed is how many guesses are really checked before the limit closes, and window is how long
  // it then stays closed. codeStillServes tells an account's own limit, which leaves fetching by
  // code open, from the shared budget, which closes that too.
  struct Case {
    const char* name;
    const char* script;
    GameScripts::Fields (*guess)(int);
    std::string refused;
    int allowed;
    int64_t window;
    bool codeStillServes;
  };
  const int64_t minute = 60 * engine::Clock::kTicksPerSecond;
  const std::vector<Case> cases = {
      {"one account", "GetInheritPwd.php", WrongPassword, "1", GameScripts::kMaxFailures,
       GameScripts::kFailureWindowTicks, true},
      {"many codes", "GetInherit.php", WrongCode, "1", GameScripts::kMaxInheritFailuresPerMinute, minute, false},
      {"malformed codes", "GetInherit.php", MalformedCode, "10", GameScripts::kMaxInheritFailuresPerMinute, minute,
       false},
  };
  // Counts on across all cases, so no address is used twice and the limit per address can never be
  // what stops a guess.
  int address = 0;
  for (const Case& c : cases) {
    const std::string name = c.name;
    engine::LogCapture log;
    // 1,800 guesses within two seconds, each from an address of its own.
    for (int n = 0; n < 1800; ++n) {
      // For malformed codes the reply itself changes from "10" to "1" at the limit. In the other
      // two cases both replies are "1", so only the count of warnings below shows where checking
      // stopped.
      ASSERT_EQ(Ask(c.script, c.guess(n), Address(++address)), n < c.allowed ? c.refused : "1") << name << " " << n;
      if (n % 900 == 899) now += engine::Clock::kTicksPerSecond;
    }
    // Only the guesses within the limit were looked at.
    EXPECT_EQ(log.Count(engine::LogKind::Warning), c.allowed) << name;
    EXPECT_EQ(Ask("GetInherit.php", {{"code", "ABCDEF"}}, Address(++address)), c.codeStillServes ? "{}" : "1") << name;
    EXPECT_EQ(Ask("GetInheritPwd.php", {{"uid", kId}, {"pwd", "ABCDEF"}}, Address(++address)), "1") << name;
    // Passing the window must open the account again. It also clears the way for the next case,
    // which starts with no failures still counting.
    now += c.window;
    EXPECT_EQ(Ask("GetInheritPwd.php", {{"uid", kId}, {"pwd", "ABCDEF"}}, Address(++address)), "{}") << name;
  }
}

// Each script that checks or sets a password lets the server's lock go while it hashes, so other requests run.
TEST_F(GameServerGuessing, PasswordsAreHashedWithTheServersLockLetGo) {
  SetPassword("Secr3t");
  // The save has to name the uploading player's own UID, because an upload with another player's
  // save is refused.
  const std::string save = "{\"UID\":" + std::string(kId) + "}";
  struct Case {
    const char* script;
    GameScripts::Fields form;
    std::string reply;
  };
  // The order matters. The first case sets the same password again, so the later ones can still
  // use it, and SendInherit comes last because it replaces the "{}" save that GetInheritPwd
  // expects.
  const std::vector<Case> cases = {
      {"SendChangePwd.php", {{"uid", kId}, {"old_pwd", "Secr3t"}, {"new_pwd", "Secr3t"}}, "Secr3t"},
      {"GetInheritPwd.php", {{"uid", kId}, {"pwd", "Secr3t"}}, "{}"},
      {"AdCount.php", {{"uid", kId}, {"code", "Secr3t"}, {"type", "money"}}, "1"},
      {"SendInherit.php",
       {{"uid", kId}, {"password", "Secr3t"}, {"data", save}, {"length", std::to_string(save.size())}},
       "ABCDEF"},
  };
  for (const Case& c : cases) {
    std::atomic<bool> holding = false;
    std::atomic<bool> answered = false;
    std::string reply;
    // The worker releases its lock only when the lambda ends, after answered is set. If Answer
    // kept the lock throughout, the main thread could get it only once answered was true, so
    // finding it false proves that the lock was let go midway.
    std::thread hashing([&] {
      std::unique_lock lock(mutex);
      holding = true;
      reply = scripts.Answer(c.script, c.form, "10.0.0.1", lock).value_or("none");
      answered = true;
    });
    while (!holding) std::this_thread::yield();
    {
      std::lock_guard other(mutex);
      EXPECT_FALSE(answered) << c.script << " kept the lock while it hashed";
    }
    // The inner block has already released the mutex, which the worker needs in order to finish;
    // joining while holding it would hang. reply is a plain string and may be read only after the
    // join.
    hashing.join();
    EXPECT_EQ(reply, c.reply) << c.script;
  }
}

// Attempts hashing side by side cannot pass a limit together: one in progress already counts, and a right one gives
// its count back.
TEST_F(GameServerGuessing, AnAttemptBeingHashedAlreadyCountsAgainstTheLimit) {
  SetPassword("Secr3t");
  const GameScripts::Fields right = {{"uid", kId}, {"pwd", "Secr3t"}};
  // Stops one failure short of the limit, with each guess from its own address so that only the
  // account's count grows.
  for (int n = 1; n < GameScripts::kMaxFailures; ++n) {
    ASSERT_EQ(Ask("GetInheritPwd.php", {{"uid", kId}, {"pwd", "wrong" + std::to_string(n)}}, Address(n)), "1");
  }
  // Asked twice on purpose: if a right attempt did not give its count back, the first would fill
  // the limit and the second would be refused.
  EXPECT_EQ(Ask("GetInheritPwd.php", right, Address(100)), "{}");
  EXPECT_EQ(Ask("GetInheritPwd.php", right, Address(101)), "{}");

  std::atomic<bool> holding = false;
  std::string reply;
  std::thread hashing([&] {
    std::unique_lock lock(mutex);
    holding = true;
    reply = scripts.Answer("GetInheritPwd.php", {{"uid", kId}, {"pwd", "wrong0"}}, Address(102), lock).value_or("none");
  });
  while (!holding) std::this_thread::yield();
  {
    // The lock becomes free here while the wrong attempt is hashing. That attempt already fills
    // the last place, so even the right password gets "1". The block then ends before the join, so
    // the worker can take the lock back.
    std::unique_lock lock(mutex);
    EXPECT_EQ(scripts.Answer("GetInheritPwd.php", right, Address(103), lock), "1");
  }
  hashing.join();
  EXPECT_EQ(reply, "1");
  // The wrong attempt has finished and its count stays, so the account remains closed until the
  // window passes.
  EXPECT_EQ(Ask("GetInheritPwd.php", right, Address(104)), "1");
  now += GameScripts::kFailureWindowTicks;
  EXPECT_EQ(Ask("GetInheritPwd.php", right, Address(104)), "{}");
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
  // Both players chose the same password, so equal hashes would mean that the salt was shared or
  // left out. Verify must still accept the password using the salt stored beside each hash.
  EXPECT_NE(a->salt, b->salt);
  EXPECT_NE(a->hash, b->hash);
  EXPECT_EQ(std::string(a->hash.begin(), a->hash.end()).find("Same00"), std::string::npos);
  EXPECT_TRUE(Credentials::Verify("Same00", *a));
  EXPECT_FALSE(Credentials::Verify("Same01", *a));
}

}  // namespace
}  // namespace gameserver::test
