// The request layer against a scripted HTTP back end: form fields, callback slots, failure reactions and guards.
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/RecordJson.h"
#include "engine/Texture.h"
#include "online/AssetManager.h"
#include "online/ReplyGuard.h"
#include "tests/online/RequestLayerWorld.h"

namespace online_test {
namespace {

using Fields = engine::HttpFields;
using Send = std::function<void(CorutineInstance&, CorutineInstance::OnRequestCallback)>;

// One row of the form table. The fields are compared as a whole list, so an extra field fails a
// row just as a missing one does.
struct FormCase {
  const char* script;
  Send send;
  Fields fields;
};

// The fixture's save has id 42, name Ann and password pw1234. A row whose lambda passes no id,
// such as SendChangePwd, therefore expects uid 42 to come from the save, and AdCount expects the
// saved password as its code.
TEST_F(RequestLayerWorld, EachRequestPostsItsFieldsInOrderToItsScript) {
  const std::vector<FormCase> cases = {
      {"InsertData.php", [](auto& s, auto cb) { s.SendRankRequest(42, "{}", 3, cb); },
       {{"uid", "42"}, {"data", "{}"}, {"sql_kind", "3"}}},
      {"GetTimes.php", [](auto& s, auto cb) { s.SendGetTimesRequest(42, cb); }, {{"uid", "42"}}},
      {"SendChangePwd.php", [](auto& s, auto cb) { s.SendChangePwd("old111", "new222", cb); },
       {{"uid", "42"}, {"old_pwd", "old111"}, {"new_pwd", "new222"}}},
      {"GetInherit.php", [](auto& s, auto cb) { s.SendGetInheritData("AB12CD", cb); }, {{"code", "AB12CD"}}},
      {"GetInheritPwd.php", [](auto& s, auto cb) { s.SendGetInheritDataPwd("0000000042", "pw1234", cb); },
       {{"uid", "0000000042"}, {"pwd", "pw1234"}}},
      {"SendSummond.php", [](auto& s, auto cb) { s.SendCallSummon(42, 17, cb); }, {{"uid", "42"}, {"oldCoin", "17"}}},
      {"SendReport.php", [](auto& s, auto) { s.SendCheatReport(9, "Bob", "too rich"); },
       {{"reporter_id", "42"}, {"reporter_name", "Ann"}, {"cheater_id", "9"}, {"cheater_name", "Bob"},
        {"discripts", "too rich"}}},
      // The login-day request carries the save's id, not the argument.
      {"LoginReward.php", [](auto& s, auto cb) { s.SendDailyCheck(7, cb); }, {{"uid", "42"}}},
      {"GetMessage.php", [](auto& s, auto cb) { s.SendGetMessage(cb); }, {{"uid", "42"}, {"zone", "2"}}},
      {"SendMessage.php", [](auto& s, auto cb) { s.SendSendMessage("hi & bye", cb); },
       {{"uid", "42"}, {"name", "Ann"}, {"msg", "hi & bye"}, {"zone", "2"}}},
      {"GetMail.php", [](auto& s, auto cb) { s.SendGetMail(cb); }, {{"uid", "42"}}},
      {"ReadMail.php", [](auto& s, auto cb) { s.SendReadMail(5, cb); }, {{"uid", "42"}, {"mail_id", "5"}}},
      {"AdCount.php", [](auto& s, auto) { s.SendAdcount("coin"); },
       {{"uid", "42"}, {"code", "pw1234"}, {"type", "coin"}}},
  };
  // No frame is stepped in this loop, so a request has to reach the back end during the send
  // itself. The calls pile up from row to row. A row that sent nothing would still find the
  // previous row's call and fail on the address, since no two rows share a script.
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.script);
    // This callback captures nothing, so it may stay in its slot after the loop has moved on.
    c.send(*server, [](const std::string&) {});
    // LastCall() takes the back of the call list, which must not be empty.
    ASSERT_FALSE(fake->Calls().empty());
    EXPECT_EQ(LastCall().method, engine::HttpMethod::Post);
    EXPECT_EQ(LastCall().url, std::string(kServer) + c.script);
    EXPECT_EQ(LastCall().fields, c.fields);
  }
}

// No frame runs here: the request is examined as it was handed to the back end, and no reply is
// awaited.
TEST_F(RequestLayerWorld, InheritUploadSendsTheSaveInMemoryWithItsUtf16LengthAndLogsNoSecret) {
  // "é" is one 16-bit unit in two UTF-8 bytes, "🔨" two units in four bytes.
  game->saveData.PlayerName = "Ann\xC3\xA9\xF0\x9F\x94\xA8";
  // The capture has to exist before the send, because the length line is logged while the request
  // is being built.
  engine::LogCapture log;
  server->SendInheritData(42, nullptr);
  // The expected text is made from the same in-memory save right after the send, so the data field
  // has to match the save byte for byte.
  const std::string json = engine::ToJson(game->saveData);
  // size() counts UTF-8 bytes while the length field counts 16-bit units. The two added characters
  // take 2 + 4 = 6 bytes but 1 + 2 = 3 units, so 3 is taken off: 500 bytes of JSON would be sent
  // as length 497. This holds while the rest of the save is plain ASCII and the JSON writer leaves
  // these characters unescaped.
  const size_t units = json.size() - 1 - 2;
  ASSERT_EQ(fake->Calls().size(), 1u);
  EXPECT_EQ(LastCall().url, std::string(kServer) + "SendInherit.php");
  EXPECT_EQ(LastCall().fields, (Fields{{"uid", "42"}, {"password", "pw1234"}, {"data", json}, {"length",
                                                                                                std::to_string(units)}}));
  EXPECT_TRUE(log.ContainsAny("-------send inherit ---------  Len--" + std::to_string(units)));
  EXPECT_FALSE(log.ContainsAny("pw1234"));
  // The quoted name is a key of the save's JSON, so finding it in the log would mean that the
  // uploaded text had been logged.
  EXPECT_FALSE(log.ContainsAny("\"PlayerName\""));
}

// One row of the slot table. The slot is a pointer to a data member, which lets a single loop read
// a different callback field of the server for each kind of request.
struct SlotCase {
  const char* script;
  Send send;
  CorutineInstance::OnRequestCallback CorutineInstance::*slot;
  // True when the kind clears its slot on a successful reply, false when the callback stays for
  // later replies.
  bool emptied;
};

// Each kind has one callback field rather than one callback per request, so a second request takes
// over the replies of the first. The table fixes which kinds then let go of the callback and which
// keep it.
TEST_F(RequestLayerWorld, ReplyReachesTheSlotCallbackAndOnlyTheMarkedKindsEmptyTheirSlot) {
  const std::vector<SlotCase> cases = {
      {"InsertData.php", [](auto& s, auto cb) { s.SendRankRequest(42, "{}", 0, cb); },
       &CorutineInstance::onRequestCallback, false},
      {"GetTimes.php", [](auto& s, auto cb) { s.SendGetTimesRequest(42, cb); }, &CorutineInstance::onGetTimeCallback,
       true},
      {"SendInherit.php", [](auto& s, auto cb) { s.SendInheritData(42, cb); }, &CorutineInstance::onInheritCallback,
       true},
      {"GetInherit.php", [](auto& s, auto cb) { s.SendGetInheritData("AB12CD", cb); },
       &CorutineInstance::onGetInheritCallback, true},
      {"GetInheritPwd.php", [](auto& s, auto cb) { s.SendGetInheritDataPwd("0000000042", "pw1234", cb); },
       &CorutineInstance::onGetInheritPwdCallback, true},
      {"SendSummond.php", [](auto& s, auto cb) { s.SendCallSummon(42, 1, cb); }, &CorutineInstance::onSummondCallback,
       true},
      {"LoginReward.php", [](auto& s, auto cb) { s.SendDailyCheck(42, cb); }, &CorutineInstance::onDailyCheckCallback,
       true},
      {"GetMessage.php", [](auto& s, auto cb) { s.SendGetMessage(cb); }, &CorutineInstance::onGetMessageCallback,
       false},
      {"SendMessage.php", [](auto& s, auto cb) { s.SendSendMessage("hi", cb); },
       &CorutineInstance::onSendMessageCallback, false},
      {"GetMail.php", [](auto& s, auto cb) { s.SendGetMail(cb); }, &CorutineInstance::onSendGetMailCallback, false},
      {"ReadMail.php", [](auto& s, auto cb) { s.SendReadMail(1, cb); }, &CorutineInstance::onSendReadMailCallback,
       false},
      {"SendChangePwd.php", [](auto& s, auto cb) { s.SendChangePwd("a", "b", cb); },
       &CorutineInstance::onSendChangePwdCallback, true},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.script);
    fake->Reply(std::string(kServer) + c.script, 200, "reply of " + std::string(c.script));
    std::vector<std::string> first;
    std::vector<std::string> second;
    // Two requests of one kind share the slot: the later callback gets every reply, or only the first
    // when the slot empties after its first use.
    c.send(*server, [&](const std::string& reply) { first.push_back(reply); });
    // Sent before any frame has run, so it replaces the first callback while both requests are
    // still waiting for their replies.
    c.send(*server, [&](const std::string& reply) { second.push_back(reply); });
    driver.Step(2);
    // The first callback was overwritten before its reply came, so it must not run at all.
    EXPECT_TRUE(first.empty());
    // Two replies arrive. With a slot that empties, the first reply uses up the callback and the
    // second finds none, giving 1; with a slot that stays filled, both reach it, giving 2.
    EXPECT_EQ(second.size(), c.emptied ? 1u : 2u);
    if (!second.empty()) {
      EXPECT_EQ(second[0], "reply of " + std::string(c.script));
    }
    // A callback converts to true while it is set, so the slot must read false exactly for the
    // rows marked as emptied.
    EXPECT_EQ(static_cast<bool>(server->*c.slot), !c.emptied);
  }
}

// GetTimes empties its slot on a reply, and here the callback fills that slot again while it runs.
// The slot therefore has to be cleared before the callback is called; clearing it afterwards would
// throw away the new callback and leave the count at 0.
TEST_F(RequestLayerWorld, ACallbackThatSendsItsOwnKindAgainKeepsTheNewCallback) {
  // Scripted once, this reply answers both the outer request and the one sent from inside the
  // callback.
  fake->Reply(std::string(kServer) + "GetTimes.php", 200, "5");
  int again = 0;
  server->SendGetTimesRequest(42, [&](const std::string&) {
    server->SendGetTimesRequest(42, [&](const std::string&) { ++again; });
  });
  // The frames have to cover two round trips, because the second request starts only when the
  // first reply is handed over.
  driver.Step(3);
  EXPECT_EQ(again, 1);
}

// One row of the failure table. An empty toast or hint means that none may be showing, and an
// empty callbackGets means that the callback must not run.
struct FailureCase {
  const char* script;
  Send send;
  std::string toast;
  std::string hint;
  std::vector<std::string> callbackGets;
  // Whether the busy indicator is already up when the send returns, before any frame has run.
  bool busyShownWhenSent;
};

// Three rows raise the busy indicator when sent: GetInherit, GetInheritPwd and SendSummond. All
// rows must have it down once the error has been handled, or the player would be left behind it.
TEST_F(RequestLayerWorld, EachKindReactsToARequestErrorInItsOwnWayAndNeverLeavesTheBusyIndicatorOn) {
  // Two wordings are in use and the toast is compared exactly: one closes its colour with [-], the
  // other ends in an exclamation mark and leaves the colour open.
  const std::string error = "[FF0000]Connection Error[-]";
  const std::string errorOpen = "[FF0000]Connection Error!";
  const std::vector<FailureCase> cases = {
      {"InsertData.php", [](auto& s, auto cb) { s.SendRankRequest(42, "{}", 0, cb); }, "", "", {}, false},
      {"GetTimes.php", [](auto& s, auto cb) { s.SendGetTimesRequest(42, cb); }, "", "times failed", {}, false},
      {"SendChangePwd.php", [](auto& s, auto cb) { s.SendChangePwd("a", "b", cb); }, error, "", {}, false},
      {"SendInherit.php", [](auto& s, auto cb) { s.SendInheritData(42, cb); }, "", "", {}, false},
      {"GetInherit.php", [](auto& s, auto cb) { s.SendGetInheritData("AB12CD", cb); }, error, "", {}, true},
      {"GetInheritPwd.php", [](auto& s, auto cb) { s.SendGetInheritDataPwd("0000000042", "pw1234", cb); }, error, "",
       {}, true},
      {"SendSummond.php", [](auto& s, auto cb) { s.SendCallSummon(42, 1, cb); }, error, "", {}, true},
      // The login-day request has no error test: its reader gets whatever text came.
      {"LoginReward.php", [](auto& s, auto cb) { s.SendDailyCheck(42, cb); }, "", "", {"server broke"}, false},
      {"GetMessage.php", [](auto& s, auto cb) { s.SendGetMessage(cb); }, "", "", {"Requst Faild!"}, false},
      {"SendMessage.php", [](auto& s, auto cb) { s.SendSendMessage("hi", cb); }, errorOpen, "", {}, false},
      {"GetMail.php", [](auto& s, auto cb) { s.SendGetMail(cb); }, errorOpen, "", {}, false},
      {"ReadMail.php", [](auto& s, auto cb) { s.SendReadMail(1, cb); }, errorOpen, "", {}, false},
      {"SendReport.php", [](auto& s, auto) { s.SendCheatReport(9, "Bob", "why"); }, "", "", {}, false},
      {"AdCount.php", [](auto& s, auto) { s.SendAdcount("coin"); }, "", "", {}, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.script);
    // The body is given along with status 500 to tell the kinds apart: LoginReward passes this
    // very text to its callback, while GetMessage passes a fixed text of its own.
    fake->Reply(std::string(kServer) + c.script, 500, "server broke");
    std::vector<std::string> got;
    c.send(*server, [&](const std::string& reply) { got.push_back(reply); });
    EXPECT_EQ(Busy(), c.busyShownWhenSent);
    driver.Step(2);
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_EQ(Hint(), c.hint);
    EXPECT_EQ(got, c.callbackGets);
    EXPECT_FALSE(Busy());
    // Message box and toast are closed by hand so that the next row starts blank. Without this,
    // "times failed" from the GetTimes row could still be showing when the SendChangePwd row
    // expects no hint.
    UI_Common::Inst->HideCommonHint();
    if (auto* toast = driver.FindNode(kToast)) toast->SetActive(false);
  }
}

// The server refuses with a bare number instead of a save. Such a reply turns into a message box
// and must not reach the callback, which expects save text.
TEST_F(RequestLayerWorld, InheritRefusalsAreAnsweredHereAndKeepTheCallbackForALaterSave) {
  // The messages are those the fixture loads into the string table, so a wrong string id shows up
  // as a wrong text.
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"1", "no such save"}, {"2", "wrong id or password"}, {"10", "too many tries"}};
  std::vector<std::string> got;
  for (const auto& [reply, message] : refusals) {
    SCOPED_TRACE(reply);
    fake->Reply(std::string(kServer) + "GetInherit.php", 200, reply);
    server->SendGetInheritData("AB12CD", [&](const std::string& save) { got.push_back(save); });
    driver.Step(2);
    EXPECT_EQ(Hint(), message);
    EXPECT_TRUE(got.empty());
    // A successful reply would have emptied this slot; a refusal has to leave it filled.
    EXPECT_TRUE(static_cast<bool>(server->onGetInheritCallback));
    UI_Common::Inst->HideCommonHint();
  }
  // A refusal keeps the slot, so the reply of a second request under way still reaches the callback.
  fake->Reply(std::string(kServer) + "GetInherit.php", 200, "10");
  // This request is meant to get the refusal "10". The script is then changed, with a later reply,
  // for the request that follows. By the time the refusal arrives, the slot already holds the
  // second request's callback, so clearing it there would lose the save.
  server->SendGetInheritData("AB12CD", [&](const std::string& save) { got.push_back(save); });
  fake->Reply(std::string(kServer) + "GetInherit.php", 200, "{\"UID\":42}", 2);
  server->SendGetInheritData("AB12CD", [&](const std::string& save) { got.push_back(save); });
  driver.Step(5);
  EXPECT_EQ(got, (std::vector<std::string>{"{\"UID\":42}"}));
}

// A guard wraps a callback so that a reply coming too late for its screen is ignored. Both ways of
// ending that interest are tried, destruction and Cancel(), and then the reuse of a cancelled
// guard.
TEST_F(RequestLayerWorld, AReplyForAGuardThatIsGoneOrCancelledIsDropped) {
  fake->Reply(std::string(kServer) + "GetMail.php", 200, "mail", 1);
  int calls = 0;
  {
    // The inner scope destroys this guard before any frame runs, while the request is still under
    // way.
    ReplyGuard closedScreen;
    server->SendGetMail(closedScreen.Wrap([&](const std::string&) { ++calls; }));
  }
  driver.Step(3);
  EXPECT_EQ(calls, 0);

  ReplyGuard hiddenScreen;
  server->SendGetMail(hiddenScreen.Wrap([&](const std::string&) { ++calls; }));
  // Cancel() comes after the send, so it has to reach a callback that was already wrapped and
  // handed over.
  hiddenScreen.Cancel();
  driver.Step(3);
  EXPECT_EQ(calls, 0);

  // Cancel() affects only what was wrapped before it: the same guard wraps a new callback here,
  // and this one is delivered.
  server->SendGetMail(hiddenScreen.Wrap([&](const std::string&) { ++calls; }));
  driver.Step(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(RequestLayerWorld, UpdateRecordGoesToItsCallbackOnceWithACacheBuster) {
  // The address ends in a number that changes, so the reply is scripted by prefix.
  fake->ReplyPrefix(std::string(kServer) + "update_info.xml?p=", 200, "<UpdateInfo/>");
  std::vector<std::string> got;
  server->SendCheckUpdateInfo([&](const std::string& xml) { got.push_back(xml); });
  driver.Step(2);
  EXPECT_EQ(got, (std::vector<std::string>{"<UpdateInfo/>"}));
  EXPECT_FALSE(static_cast<bool>(server->onGetInfoCallback));
  const std::string url = LastCall().url;
  // The 3 skips the characters of "?p=", so an address ending in "?p=5821" leaves "5821".
  const std::string buster = url.substr(url.find("?p=") + 3);
  // An empty text has to stop the test here: the digit search below would find nothing wrong with
  // it, and std::stol throws when there are no digits.
  ASSERT_FALSE(buster.empty());
  EXPECT_EQ(buster.find_first_not_of("0123456789"), std::string::npos);
  // The largest number accepted is 9999999.
  EXPECT_LT(std::stol(buster), 10000000);
}

// No reply is scripted, so the request fails. Unlike after a successful reply, the callback stays
// in its slot, no toast appears and no second request is sent within these frames.
TEST_F(RequestLayerWorld, UpdateRecordFailureWithoutATitleTouchesNothing) {
  std::vector<std::string> got;
  server->SendCheckUpdateInfo([&](const std::string& xml) { got.push_back(xml); });
  driver.Step(2);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(static_cast<bool>(server->onGetInfoCallback));
  EXPECT_EQ(Toast(), "");
  EXPECT_EQ(fake->Calls().size(), 1u);
}

// On one platform, languages 0 and 4 lead to the folders Tw and Kn; the Tervik row expects Tk. The
// scripted reply carries a false flag, so the journal must still be empty after all three.
TEST_F(RequestLayerWorld, AnnouncementIsFetchedFromTheLanguageFolderAndAFalseFlagOpensNothing) {
  struct Case {
    GameMain::D_Platform platform;
    int32_t language;
    const char* folder;
  };
  const std::vector<Case> cases = {{GameMain::D_Platform::Android, 0, "Tw"},
                                   {GameMain::D_Platform::Android, 4, "Kn"},
                                   {GameMain::D_Platform::Tervik, 2, "Tk"}};
  Pending::KeepJournal(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    game->platform = c.platform;
    game->saveData.LanguageSet = c.language;
    const std::string prefix = std::string(kServer) + "Announce/" + c.folder + "/Announce_info.xml?p=";
    fake->ReplyPrefix(prefix, 200, "<AnnounceInfo><Flag>false</Flag><Parm>3</Parm></AnnounceInfo>");
    // Calls of earlier rows are dropped so that the count of 1 below belongs to this row alone.
    fake->ClearCalls();
    server->SendCheckAnnounce();
    driver.Step(2);
    ASSERT_EQ(fake->Calls().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // address begins with the prefix, whatever number follows.
    EXPECT_EQ(LastCall().url.rfind(prefix, 0), 0u);
  }
  EXPECT_TRUE(Pending::Journal().empty());
  // The journal switch is not tied to this fixture, so it is turned off again for the tests that
  // follow.
  Pending::KeepJournal(false);
}

// Two widgets ask for the same picture before it has arrived, and one is destroyed while waiting.
// The survivor must still be filled, and the picture must end up in the asset manager's cache.
TEST_F(RequestLayerWorld, GachaPictureIsCachedOnceAndNeverTouchesAWidgetDestroyedMeanwhile) {
  engine::Node* assets = engine::Node::Create("AssetManager", &engine::Scene::Root());
  AssetManager* manager = assets->AddComponent<AssetManager>();
  fake->Reply(std::string(kServer) + "Texture/egg_1.png", 200, "PNG1", 1);
  engine::Node* kept = engine::Node::Create("Kept", game->_UIRoot);
  // Hidden at first, so that finding it active at the end shows that the arriving picture switched
  // it on.
  kept->SetActive(false);
  auto* keptTexture = kept->AddComponent<engine::Texture>();
  engine::Node* doomed = engine::Node::Create("Doomed", game->_UIRoot);
  auto* doomedTexture = doomed->AddComponent<engine::Texture>();
  server->LoadTextureFromServer("egg_1", keptTexture);
  server->LoadTextureFromServer("egg_1", doomedTexture);
  // Destroyed before any frame runs, so the reply finds this widget gone.
  doomed->Destroy();
  driver.Step(4);
  // Stops the test when the entry is missing, because the next line follows the pointer stored
  // there.
  ASSERT_TRUE(manager->GachaTexture.contains("egg_1"));
  EXPECT_EQ(*manager->GachaTexture["egg_1"]->pixels, std::vector<uint8_t>({'P', 'N', 'G', '1'}));
  EXPECT_TRUE(kept->ActiveSelf());
  ASSERT_NE(keptTexture->Pixels(), nullptr);
  EXPECT_EQ(keptTexture->Pixels()->size(), 4u);
}

// Worn slots hold an item's Uid, not its ID: Equip_Hand is 5, the bag entry with key 5 is the
// sword, and the upload therefore names weapon 101 with its enhancement 3 and bonus 1200.
TEST_F(RequestLayerWorld, PlayerDataPackSavesAndFillsTheUploadFieldsFromTheWornItems) {
  ItemAbility sword;
  sword.ID = 101;
  sword.Uid = 5;
  sword.EnhanceValue = 3;
  sword.BonusRate = 1200;
  game->ItemPack.TryAdd(5, ItemUnit(sword));
  game->saveData.playerAB.Equip_Hand = 5;
  game->saveData.playerAB.Equip_Head = 99;  // not in the bag: its fields stay 0
  game->platform = GameMain::D_Platform::Brolla;
  game->Version = "1.2.3";

  const std::string json = server->PlayerDataPack();
  PlayerSaveData sent;
  ASSERT_TRUE(engine::FromJson(json, sent));
  // playerEquip is optional and is dereferenced below, so it has to be present before the test
  // goes on.
  ASSERT_TRUE(sent.playerEquip.has_value());
  EXPECT_EQ(sent.playerEquip->WeaponID, 101);
  EXPECT_EQ(sent.playerEquip->WeaponEnhance, 3);
  EXPECT_EQ(sent.playerEquip->WeaponBonus, 1200);
  EXPECT_EQ(sent.playerEquip->HeadID, 0);
  EXPECT_EQ(sent.Dervice, "Brolla");
  EXPECT_EQ(sent.version, "1.2.3");
  EXPECT_EQ(sent.Head, game->saveData.GetHeadStr());
  EXPECT_EQ(sent.Rate, GameMain::GetSuccedRateStr(sent.Eva));
  // The stack went into the stored save before packing.
  PlayerSaveData stored;
  ASSERT_TRUE(engine::FromJson(engine::Prefs::GetString("PlayerSaveJ"), stored));
  ASSERT_EQ(stored.ItemPackAbility.size(), 1u);
  EXPECT_EQ(stored.ItemPackAbility[0].Uid, 5u);
}

// The three checks fall before the delay, after it and well after it. They hold for frames between
// 0.0125 and 0.025 seconds long, since 20 frames must stay short of 0.5 seconds and 40 must reach
// it.
TEST_F(RequestLayerWorld, TimeWaitEventRunsItsCallbackOnceAfterTheDelay) {
  int runs = 0;
  server->TimeWaitEvent([&] { ++runs; }, 0.5f);
  driver.Step(20);
  EXPECT_EQ(runs, 0);
  driver.Step(20);
  EXPECT_EQ(runs, 1);
  driver.Step(60);
  EXPECT_EQ(runs, 1);
}

TEST(RequestLayerAddresses, OnlyHttpAndHttpsAddressesAreTakenAsServersOrLinks) {
  struct Case {
    const char* url;
    bool web;
  };
  const std::vector<Case> cases = {{"http://example.org/x", true}, {"HTTPS://example.org", true},
                                   {"https://10.0.0.1:9/q/", true}, {"ftp://example.org/", false},
                                   {"javascript:alert(1)", false},  {"http://", false},
                                   {"http:///etc/passwd", false},   {"file:///etc/passwd", false},
                                   {"http://a b", false},           {"", false}};
  for (const Case& c : cases) EXPECT_EQ(CorutineInstance::IsWebAddress(c.url), c.web) << c.url;

  EXPECT_TRUE(CorutineInstance::SetServer("https://game.example.org/quillmarch"));
  // The missing final slash is added, because script names are appended straight to the server
  // address.
  EXPECT_EQ(CorutineInstance::Server(), "https://game.example.org/quillmarch/");
  engine::LogCapture log;
  EXPECT_FALSE(CorutineInstance::SetBackupService("file:///tmp/"));
  // A refused address leaves the previous one in place, here the default.
  EXPECT_EQ(CorutineInstance::BackupService(), "http://127.0.0.1:8083/");
  EXPECT_TRUE(log.ContainsAny("--backup-server"));
  // The addresses are static and would otherwise carry over into later tests.
  CorutineInstance::ResetAddresses();
}

}  // namespace
}  // namespace online_test
