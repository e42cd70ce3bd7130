// Each script against a running server: good requests answered byte for byte, and every bad one refused safely.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Http.h"
#include "tests/game-server/ServerHarness.h"

namespace gameserver::test {
namespace {

TEST(GameServerScripts, RankingUploadAnswersTheListByteForByte) {
  ServerHarness server;
  // Created directly with a fixed id, since NewPlayer hands out ids that cannot be known in
  // advance and the expected reply is one literal text.
  ASSERT_TRUE(server.Db().CreatePlayer(1234567890));
  // The amount is above the 32-bit range, and the reply carries it as a quoted string without
  // separators, while HighDamage comes grouped. As the only player listed, Bo gets rank 1.
  const std::string reply = server.Post(
      "InsertData.php", {{"uid", "1234567890"}, {"data", SaveText(1234567890, "Bo", 123456789012)}, {"sql_kind", "0"}});
  // Job 300 does not fit the ranking's byte and saturates; the two ad counters are added.
  EXPECT_EQ(reply,
            "{\"RankList\":[{\"Uid\":1234567890,\"Name\":\"Bo\",\"Money\":\"123456789012\",\"Lv\":12,\"Pic\":\"ch_1\","
            "\"Statu\":\"smith\",\"Rate\":\"B\",\"Eva\":0.5,\"StageLevel\":40,\"Job\":255,\"HighDamage\":\"1,234,567\","
            "\"Reputation\":77,\"RebornTimes\":2,\"ADCount\":7,\"equipData\":{\"WeaponID\":1001,\"WeaponEnhance\":3,"
            "\"WeaponBonus\":90,\"HeadID\":0,\"HeadEnhance\":0,\"HeadBonus\":0,\"AccessoryID\":0,"
            "\"AccessoryEnhance\":0,\"AccessoryBonus\":0}}],\"SelfUid\":1234567890,\"SelfRank\":1}");
}

TEST(GameServerScripts, NewPlayersGetDistinctTenDigitIdsThatFitTheGamesField) {
  ServerHarness server;
  const int32_t first = server.NewPlayer("Ann");
  const int32_t second = server.NewPlayer("Bo");
  EXPECT_NE(first, second);
  for (const int32_t id : {first, second}) {
    // Ten digits and a signed 32-bit field together leave the range from 1,000,000,000 to
    // 2,147,483,647. The fetch scripts rely on this width and refuse an id of nine digits as
    // malformed.
    EXPECT_GE(id, 1'000'000'000);
    EXPECT_EQ(std::to_string(id).size(), 10u);
  }
}

TEST(GameServerScripts, RankingListsOrderTheirPlayersAndKeepBannedOnesApart) {
  ServerHarness server;
  const int32_t rich = server.NewPlayer("Rich", 900);
  const int32_t poor = server.NewPlayer("Poor", 100);
  const int32_t banned = server.NewPlayer("Cheat", 99999);
  // The banned player has by far the most money, so a leak into the money list would put that name
  // first.
  ASSERT_TRUE(server.Db().SetBanned(banned, true));
  // Poor watches more ads and has the better evaluation.
  std::string poorSave = SaveText(poor, "Poor", 100);
  // The lengths 9 and 19 are those of the searched texts and must change with them. If SaveText
  // stops writing exactly these texts, find returns npos and replace throws.
  poorSave.replace(poorSave.find("\"Eva\":0.5"), 9, "\"Eva\":0.9");
  poorSave.replace(poorSave.find("\"Record_VelmoADS\":3"), 19, "\"Record_VelmoADS\":30");

  struct Case {
    int kind;
    std::vector<int32_t> order;
    int selfRank;
  };
  // Kind 0 ranks by money, so Rich leads; kinds 1 and 3 put Poor first. Kind 2 lists only banned
  // players, and SelfRank 0 means that the asking player is not in the list.
  for (const Case& c : std::vector<Case>{{0, {rich, poor}, 2}, {1, {poor, rich}, 1}, {2, {banned}, 0},
                                         {3, {poor, rich}, 1}}) {
    // Every request also uploads Poor's save, so it must be the same one each time or the order
    // would shift between kinds.
    const auto reply = nlohmann::json::parse(server.Post(
        "InsertData.php", {{"uid", std::to_string(poor)}, {"data", poorSave}, {"sql_kind", std::to_string(c.kind)}}));
    std::vector<int32_t> order;
    for (const auto& row : reply["RankList"]) order.push_back(row["Uid"].get<int32_t>());
    EXPECT_EQ(order, c.order) << "kind " << c.kind;
    EXPECT_EQ(reply["SelfRank"], c.selfRank) << "kind " << c.kind;
    EXPECT_EQ(reply["SelfUid"], poor);
  }
}

TEST(GameServerScripts, MinutesAwayCountFromTheLastRequestOtherThanTheRankingUpload) {
  ServerHarness server;
  const int32_t uid = server.NewPlayer();
  const FormFields ask = {{"uid", std::to_string(uid)}};
  EXPECT_EQ(server.Post("GetTimes.php", ask), "0");
  // 125 full minutes and 59 seconds: the answer must be 125, so the rest is cut off and not
  // rounded.
  server.Advance(125 * 60 + 59);
  // The game uploads its ranking record at start-up just before it asks for the minutes.
  server.Post("InsertData.php", {{"uid", std::to_string(uid)}, {"data", SaveText(uid)}, {"sql_kind", "0"}});
  EXPECT_EQ(server.Post("GetTimes.php", ask), "125");
  server.Advance(600);
  // This request starts the count again: 180 seconds later the answer is 3. If it did not count as
  // activity, the ten minutes before it would be added, making 13.
  server.Post("LoginReward.php", ask);
  server.Advance(180);
  EXPECT_EQ(server.Post("GetTimes.php", ask), "3");
}

TEST(GameServerScripts, LoginDaysCountEachLocalDayOnce) {
  ServerHarness server;
  const FormFields ask = {{"uid", std::to_string(server.NewPlayer())}};
  EXPECT_EQ(server.Post("LoginReward.php", ask), "1");
  // The harness's clock has to start between 11:00 and 23:00 local time: one hour later must be
  // the same day, and twelve more hours must cross midnight.
  server.Advance(3600);
  EXPECT_EQ(server.Post("LoginReward.php", ask), "1");
  server.Advance(12 * 3600);  // past midnight
  EXPECT_EQ(server.Post("LoginReward.php", ask), "2");
  // Five days go by but the count rises by one, because it counts days with a login and not days
  // passed.
  server.Advance(5 * 86400);
  EXPECT_EQ(server.Post("LoginReward.php", ask), "3");
}

TEST(GameServerScripts, ChatKeepsEachLanguageZoneAndAnswersItsLinesOldestFirst) {
  ServerHarness server;
  const std::string ann = std::to_string(server.NewPlayer("Ann"));
  const std::string bo = std::to_string(server.NewPlayer("Bo"));
  EXPECT_EQ(server.Post("SendMessage.php", {{"uid", ann}, {"name", "Ann"}, {"msg", "hello all"}, {"zone", "2"}}), "1");
  EXPECT_EQ(server.Post("SendMessage.php", {{"uid", bo}, {"name", "Bo"}, {"msg", "hi"}, {"zone", "2"}}), "1");
  EXPECT_EQ(server.Post("SendMessage.php", {{"uid", bo}, {"name", "Bo"}, {"msg", "other zone"}, {"zone", "1"}}), "1");
  // Anyone may read, even with uid 0. Lines are joined by a newline with none at the end, and a
  // zone nobody has written in gives an empty reply, not an error.
  EXPECT_EQ(server.Post("GetMessage.php", {{"uid", "0"}, {"zone", "2"}}),
            "[56C0FF]Ann[-] : hello all\n[56C0FF]Bo[-] : hi");
  EXPECT_EQ(server.Post("GetMessage.php", {{"uid", ann}, {"zone", "4"}}), "");

  ASSERT_TRUE(server.Db().SetBanned(std::stoi(bo), true));
  // Two refusals with their own codes: "7" for a banned player and "8" for an id that has no
  // player.
  EXPECT_EQ(server.Post("SendMessage.php", {{"uid", bo}, {"name", "Bo"}, {"msg", "again"}, {"zone", "2"}}), "7");
  EXPECT_EQ(server.Post("SendMessage.php", {{"uid", "1999999999"}, {"name", "X"}, {"msg", "who"}, {"zone", "2"}}),
            "8");
}

TEST(GameServerScripts, MailIsListedAndTakenOnlyByItsOwnerAndOnlyOnce) {
  ServerHarness server;
  const int32_t owner = server.NewPlayer("Ann");
  const int32_t other = server.NewPlayer("Bo");
  const auto mailId = server.Db().AddMail(owner, "Tw#Jp#Gift#Cn#Kn", 3078, 2);
  ASSERT_TRUE(mailId);
  const FormFields list = {{"uid", std::to_string(owner)}};
  const std::string listed = "{\"mail\":[{\"id\":" + std::to_string(*mailId) +
                             ",\"title\":\"Tw#Jp#Gift#Cn#Kn\",\"item_id\":3078,\"item_amount\":2}]}";
  EXPECT_EQ(server.Post("GetMail.php", list), listed);

  const FormFields take = {{"uid", std::to_string(owner)}, {"mail_id", std::to_string(*mailId)}};
  // Another player's attempt gets the same "1" as a mail that was already taken, and the list
  // right after shows that it took nothing away from the owner.
  EXPECT_EQ(server.Post("ReadMail.php", {{"uid", std::to_string(other)}, {"mail_id", std::to_string(*mailId)}}), "1");
  EXPECT_EQ(server.Post("GetMail.php", list), listed);
  EXPECT_EQ(server.Post("ReadMail.php", take), "0");
  EXPECT_EQ(server.Post("ReadMail.php", take), "1");
  EXPECT_EQ(server.Post("GetMail.php", list), "{\"mail\":[]}");
}

TEST(GameServerScripts, ReportsSummonsAndAdViewsAreCounted) {
  ServerHarness server;
  const std::string ann = std::to_string(server.NewPlayer("Ann"));
  const std::string bo = std::to_string(server.NewPlayer("Bo"));
  EXPECT_EQ(server.Post("SendSummond.php", {{"uid", ann}, {"oldCoin", "120"}}), "1");
  // The report's free text may hold commas and semicolons, which a new password may not.
  EXPECT_EQ(server.Post("SendReport.php", {{"reporter_id", ann},
                                           {"reporter_name", "Ann"},
                                           {"cheater_id", bo},
                                           {"cheater_name", "Bo"},
                                           {"discripts", "money, too fast; really"}}),
            "1");
  // This player has no password, so an empty code is enough; once one is set, a wrong code is
  // refused with "3".
  EXPECT_EQ(server.Post("AdCount.php", {{"uid", ann}, {"code", ""}, {"type", "money"}}), "1");
}

// Every request below is wrong in one way; each gets its script's error reply and no player's data changes.
TEST(GameServerScripts, BadRequestsGetTheirErrorReplyAndChangeNothing) {
  ServerOptions options;
  // Small enough that the last case, with 70 KiB of data, goes over it and gets 413 before any
  // script answers.
  options.maxBodyBytes = 64 * 1024;
  ServerHarness server(options);
  const int32_t victim = server.NewPlayer("Victim", 777);
  const int32_t attacker = server.NewPlayer("Attacker", 1);
  const std::string victimSave = SaveText(victim, "Victim", 777);
  // The victim gets a save, a code, a password and a mail, so each bad request below has something
  // real that it could damage.
  const std::string code = server.Inherit(victim, victimSave);
  ASSERT_EQ(code.size(), 6u);
  ASSERT_EQ(server.Post("SendChangePwd.php", {{"uid", std::to_string(victim)}, {"old_pwd", code}, {"new_pwd", "Secr3t"}}),
            "Secr3t");
  const auto mailId = server.Db().AddMail(victim, "a#b#c#d#e", 1, 1);
  ASSERT_TRUE(mailId);
  const std::string v = std::to_string(victim);
  const std::string a = std::to_string(attacker);
  const std::string m = std::to_string(*mailId);

  // body is the raw form, which allows repeated names and broken escapes that EncodeForm would not
  // produce. status defaults to 200 because the scripts report refusals in the reply text; only an
  // unknown script or an oversized body gets an HTTP error.
  struct Case {
    std::string script;
    std::string body;  // sent as it stands
    std::string reply;
    int status = 200;
  };
  // The uid in the form and the UID inside the save disagree, which must be refused or one player
  // could overwrite another's ranking entry.
  const std::string attackerSaveAsVictim = EncodeForm({{"uid", a}, {"data", victimSave}, {"sql_kind", "0"}});
  // The SendInherit cases show the order of checks. The save's size in bytes is refused with "2"
  // despite the right password, while three less gets as far as the password and its "3". In
  // GetInheritPwd, ten letters give "1" and not "10", because only the id's length makes it
  // malformed.
  const std::vector<Case> cases = {
      {"InsertData.php", "", "0"},
      {"InsertData.php", EncodeForm({{"uid", "1 OR 1=1"}, {"data", victimSave}, {"sql_kind", "0"}}), "0"},
      {"InsertData.php", EncodeForm({{"uid", v}, {"data", "not json"}, {"sql_kind", "0"}}), "0"},
      {"InsertData.php", EncodeForm({{"uid", v}, {"data", victimSave}, {"sql_kind", "4"}}), "0"},
      {"InsertData.php", attackerSaveAsVictim, "0"},
      {"InsertData.php", EncodeForm({{"uid", "1999999999"}, {"data", SaveText(1999999999)}, {"sql_kind", "0"}}), "0"},
      {"InsertData.php", "uid=1&uid=2&data=x&sql_kind=0", "0"},
      {"InsertData.php", "uid=%zz&data=x", "0"},
      {"GetTimes.php", EncodeForm({{"uid", "-5"}}), "0"},
      {"GetTimes.php", EncodeForm({{"uid", "99999999999"}}), "0"},
      {"SendInherit.php", EncodeForm({{"uid", v}, {"password", "Secr3t"}, {"data", victimSave},
                                      {"length", std::to_string(victimSave.size())}}),
       "2"},
      {"SendInherit.php", EncodeForm({{"uid", v}, {"password", "wrong1"}, {"data", SaveText(victim, "Owned")},
                                      {"length", std::to_string(SaveText(victim, "Owned").size() - 3)}}),
       "3"},
      {"SendInherit.php", EncodeForm({{"uid", a}, {"password", ""}, {"data", victimSave},
                                      {"length", std::to_string(victimSave.size() - 3)}}),
       "2"},
      {"SendInherit.php", EncodeForm({{"uid", "0"}, {"password", ""}, {"data", "{}"}, {"length", "2"}}), "1"},
      {"GetInherit.php", EncodeForm({{"code", "' OR '1'='1"}}), "10"},
      {"GetInherit.php", "", "10"},
      {"GetInheritPwd.php", EncodeForm({{"uid", v + "' --"}, {"pwd", "Secr3t"}}), "10"},
      {"GetInheritPwd.php", EncodeForm({{"uid", "abcdefghij"}, {"pwd", "Secr3t"}}), "1"},
      {"SendChangePwd.php", EncodeForm({{"uid", v}, {"old_pwd", "wrong1"}, {"new_pwd", "Mine00"}}), "1"},
      {"SendChangePwd.php", EncodeForm({{"uid", v}, {"old_pwd", "Secr3t"}, {"new_pwd", "a;b"}}), "0"},
      {"SendChangePwd.php", EncodeForm({{"uid", "1999999999"}, {"old_pwd", "Secr3t"}, {"new_pwd", "Mine00"}}), "3"},
      {"SendSummond.php", EncodeForm({{"uid", v}, {"oldCoin", "ten"}}), "0"},
      {"SendReport.php", EncodeForm({{"reporter_id", a}, {"reporter_name", "A"}, {"cheater_id", "1999999999"},
                                     {"cheater_name", "X"}, {"discripts", "why"}}),
       "0"},
      {"LoginReward.php", EncodeForm({{"uid", "0"}}), "0"},
      {"GetMessage.php", EncodeForm({{"uid", a}, {"zone", "5"}}), "0"},
      {"SendMessage.php", EncodeForm({{"uid", a}, {"name", "A"}, {"msg", "'; DROP TABLE players; --"}, {"zone", "2"}}),
       "0"},
      {"SendMessage.php", EncodeForm({{"uid", a}, {"name", "A"}, {"msg", std::string(65, 'x')}, {"zone", "2"}}), "0"},
      {"SendMessage.php", EncodeForm({{"uid", a}, {"name", "A"}, {"msg", "two\nlines"}, {"zone", "2"}}), "0"},
      {"SendMessage.php", EncodeForm({{"uid", a}, {"name", "A"}, {"msg", "\xC3("}, {"zone", "2"}}), "0"},
      {"SendMessage.php", EncodeForm({{"uid", a}, {"name", "A"}, {"msg", ""}, {"zone", "2"}}), "0"},
      {"GetMail.php", EncodeForm({{"uid", "1999999999"}}), "0"},
      {"ReadMail.php", EncodeForm({{"uid", a}, {"mail_id", m}}), "1"},
      {"ReadMail.php", EncodeForm({{"uid", a}, {"mail_id", m + "; DELETE FROM mail"}}), "2"},
      {"AdCount.php", EncodeForm({{"uid", v}, {"code", "wrong1"}, {"type", "money"}}), "3"},
      {"AdCount.php", EncodeForm({{"uid", a}, {"code", ""}, {"type", ""}}), "0"},
      {"Unknown.php", EncodeForm({{"uid", v}}), "", 404},
      {"../InsertData.php", EncodeForm({{"uid", v}}), "", 404},
      {"InsertData.php", EncodeForm({{"uid", v}, {"data", std::string(70 * 1024, 'x')}, {"sql_kind", "0"}}), "", 413},
  };
  for (const Case& c : cases) {
    const auto result = server.PostRaw("/quillmarch/" + c.script, c.body);
    // The message is cut to 80 characters, so a failing case does not print the whole 70 KiB body.
    ASSERT_TRUE(result) << c.script << " " << c.body.substr(0, 80);
    EXPECT_EQ(result->status, c.status) << c.script << " " << c.body.substr(0, 80);
    if (c.status == 200) {
      EXPECT_EQ(result->body, c.reply) << c.script << " " << c.body.substr(0, 80);
    }
  }

  // These fetches come from the same sender as the wrong guesses above. Added cases must keep the
  // number of failed guesses below GameScripts::kMaxFailures, or the right code would be refused
  // here too.
  EXPECT_EQ(server.Post("GetInherit.php", {{"code", code}}), victimSave);
  EXPECT_EQ(server.Post("GetInheritPwd.php", {{"uid", v}, {"pwd", "Secr3t"}}), victimSave);
  EXPECT_NE(server.Post("GetMail.php", {{"uid", v}}).find("\"id\":" + m), std::string::npos);
  EXPECT_EQ(server.Post("GetMessage.php", {{"uid", a}, {"zone", "2"}}), "");
  // A valid upload by the attacker brings back the list as it now stands. Exactly two rows mean
  // that the unknown id 1999999999 was not added, and the victim still leads with 777 against 1.
  const auto ranking = nlohmann::json::parse(
      server.Post("InsertData.php", {{"uid", a}, {"data", SaveText(attacker, "Attacker", 1)}, {"sql_kind", "0"}}));
  ASSERT_EQ(ranking["RankList"].size(), 2u);
  EXPECT_EQ(ranking["RankList"][0]["Name"], "Victim");
  EXPECT_EQ(ranking["RankList"][0]["Money"], "777");
  // Scripts answer POST only; a GET for the same name is treated as a file that does not exist.
  EXPECT_EQ(server.Get("/quillmarch/InsertData.php")->status, 404);
}

// The game's own HTTP client (libcurl, URL-encoded UTF-8 form) against the server.
TEST(GameServerScripts, TheGamesHttpClientPostsUtf8FormsTheServerReads) {
  ServerHarness server;
  const std::string uid = std::to_string(server.NewPlayer());
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/quillmarch/";
  // Requests move forward only while Http::Step is called, so the test drives them itself. The
  // 5,000 steps of at least a millisecond each bound the wait, and a request that never finishes
  // fails at the check below instead of hanging.
  const auto await = [](std::shared_ptr<engine::HttpRequest> request) {
    for (int step = 0; step < 5000 && !request->Done(); ++step) {
      engine::Http::Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(request->Done());
    EXPECT_EQ(request->Error(), "");
    return request->Text();
  };
  // The message holds +, =, & and %, which all have a meaning in a form. Sent unescaped, the plus
  // would come back as a space and the & would cut the message short.
  EXPECT_EQ(await(engine::Http::PostForm(base + "SendMessage.php", {{"uid", uid},
                                                                    {"name", "\xE5\xAE\x89\xE5\xA8\x9C"},
                                                                    {"msg", "a+b=c & 100% \xF0\x9F\x94\xA8"},
                                                                    {"zone", "3"}})),
            "1");
  EXPECT_EQ(await(engine::Http::PostForm(base + "GetMessage.php", {{"uid", uid}, {"zone", "3"}})),
            "[56C0FF]\xE5\xAE\x89\xE5\xA8\x9C[-] : a+b=c & 100% \xF0\x9F\x94\xA8");
}

}  // namespace
}  // namespace gameserver::test
