// Inheritance on the title: the checks on code, id and password, the server's refusals, and replacing the save whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveLoadData.h"
#include "engine/Log.h"
#include "engine/RecordJson.h"
#include "tests/online/TitleWorld.h"

namespace title_test {
namespace {

// The title's inherit panel is tapped and filled as a player would do it, while a fake backend
// records the posts and supplies the replies. The fixture starts the game on a stored save named
// "Old" and opens the panel, so a refusal can be checked by that name still being there. Accepted
// input leads to one post, and its reply either shows a message or replaces the store and the
// running save. Hints and recorded calls outlive a single step, so the loops clear them between
// cases.
const std::string kServer = "http://127.0.0.1:8082/quillmarch/";
const std::string kPanel = "UI Root/UI_Login/Title/InheritPanel";

class Inheritance : public TitleWorld {
 protected:
  void SetUp() override {
    TitleWorld::SetUp();
    // The store is filled before the game starts, so the title comes up with this player already
    // loaded.
    engine::Prefs::SetString("PlayerSaveJ", R"({"UID":1000000001,"PlayerName":"Old","Money":5})");
    // A second key beside the save. It shows whether the store was emptied: it must survive a
    // refused reply and be gone after an inherited save.
    engine::Prefs::SetString("lang", "2");
    engine::Prefs::Save();
    UseFakeHttp();
    StartGame();
    driver.Step(2);
    Title().ShowSetting();
    ASSERT_TRUE(driver.Tap("UI Root/UI_Login/Title/Setting/Bt2"));
  }
  // Filters by the full address, so requests to other scripts do not disturb the counts.
  std::vector<engine::FakeHttpCall> Posts(const std::string& script) const {
    std::vector<engine::FakeHttpCall> posts;
    for (const auto& call : http->Calls()) {
      if (call.url == kServer + script) posts.push_back(call);
    }
    return posts;
  }
  // One text serves as both the server's reply and the expected store content. It carries the
  // password too, so the log check covers the reply as well as the typed field.
  std::string InheritedSave() const {
    PlayerSaveData save;
    save.UID = 1000000042;
    save.PlayerName = "Nia";
    save.Money = 777;
    save.Pwd = "abc123";
    return engine::ToJson(save);
  }
};

TEST_F(Inheritance, ThePanelOpensOnTheIdPageAndItsSwitchFlipsBetweenThePages) {
  EXPECT_FALSE(Active("UI Root/UI_Login/Title/Setting"));
  EXPECT_EQ(Title().InheritPage, 1);
  EXPECT_TRUE(Active(kPanel + "/UsePwd"));
  EXPECT_FALSE(Active(kPanel + "/UseInherit"));
  EXPECT_EQ(driver.LabelPlainText(kPanel + "/P1/Text"), "text 854");
  EXPECT_EQ(driver.LabelPlainText(kPanel + "/UsePwd/Uid/Label"), "text 850");
  ASSERT_TRUE(driver.Tap(kPanel + "/P1"));
  EXPECT_EQ(Title().InheritPage, 0);
  EXPECT_TRUE(Active(kPanel + "/UseInherit"));
  EXPECT_EQ(driver.LabelPlainText(kPanel + "/P1/Text"), "text 853");
  ASSERT_TRUE(driver.Tap(kPanel + "/Close"));
  EXPECT_TRUE(Active("UI Root/UI_Login/Title/Setting"));
}

TEST_F(Inheritance, IdAndPasswordAreSentOnlyWhenTenAndSixAsciiLettersOrDigits) {
  struct Case {
    const char* id;
    const char* pwd;
    const char* sentId;  // nullptr: refused with text 855
  };
  // Commas and periods are removed from the id before it is counted, so "1,000,000,042" becomes
  // ten digits. A space is not removed: "10000 0042" has ten characters and is still refused. The
  // last id also has ten characters, but its first digit is full-width and so not ASCII. The other
  // refusals have nine or eleven characters in the id, or a password that is too short or contains
  // a sign.
  const Case cases[] = {
      {"1,000,000,042", "abc123", "1000000042"}, {"1.000.000.042", "ABC123", "1000000042"},
      {"abcDE12345", "000000", "abcDE12345"},    {"100000004", "abc123", nullptr},
      {"10000000421", "abc123", nullptr},        {"1000000042", "abc12#", nullptr},
      {"1000000042", "abc12", nullptr},          {"10000 0042", "abc123", nullptr},
      {"１000000042", "abc123", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " / " + c.pwd);
    http->ClearCalls();
    // Hides the hint of the previous case, so a "text 855" seen below belongs to this one.
    UI_Common::Inst->HideCommonHint();
    Field("InheritPanel/UsePwd/Uid").SetValue(c.id);
    Field("InheritPanel/UsePwd/Pwd").SetValue(c.pwd);
    ASSERT_TRUE(driver.Tap(kPanel + "/UsePwd/Bt"));
    const auto posts = Posts("GetInheritPwd.php");
    if (c.sentId == nullptr) {
      EXPECT_TRUE(posts.empty());
      EXPECT_EQ(Hint(), "text 855");
      continue;
    }
    ASSERT_EQ(posts.size(), 1u);
    // Only the id is cleaned; the password goes out as typed, with upper case kept.
    EXPECT_EQ(posts[0].fields, (engine::HttpFields{{"uid", c.sentId}, {"pwd", c.pwd}}));
    EXPECT_EQ(Field("InheritPanel/UsePwd/Uid").Value(), c.sentId) << "the cleaned id is put back";
  }
}

TEST_F(Inheritance, ACodeIsSentOnlyWithExactlySixCharacters) {
  Title().OnInheritSwitch(0);
  // Characters count, not bytes: "ÄBC12" is six bytes but five characters.
  for (const char* code : {"ABC12", "ÄBC12", ""}) {
    Field("InheritPanel/UseInherit/Input").SetValue(code);
    ASSERT_TRUE(driver.Tap(kPanel + "/UseInherit/Bt"));
    EXPECT_EQ(Hint(), "text 737") << code;
    // Without this, the hint of one code would satisfy the check for the next.
    UI_Common::Inst->HideCommonHint();
  }
  EXPECT_TRUE(Posts("GetInherit.php").empty());
  Field("InheritPanel/UseInherit/Input").SetValue("Q7X2KP");
  ASSERT_TRUE(driver.Tap(kPanel + "/UseInherit/Bt"));
  ASSERT_EQ(Posts("GetInherit.php").size(), 1u);
  EXPECT_EQ(Posts("GetInherit.php")[0].fields, (engine::HttpFields{{"code", "Q7X2KP"}}));
}

TEST_F(Inheritance, TheServersRefusalsShowTheirMessagesAndLeaveTheSave) {
  Title().OnInheritSwitch(0);
  // These refusals arrive with status 200, so the title has to tell them from a save by the body
  // alone.
  const std::pair<const char*, const char*> refusals[] = {{"1", "text 742"}, {"2", "text 765"}, {"10", "text 840"}};
  for (const auto& [reply, message] : refusals) {
    http->Reply(kServer + "GetInherit.php", 200, reply);
    Field("InheritPanel/UseInherit/Input").SetValue("Q7X2KP");
    ASSERT_TRUE(driver.Tap(kPanel + "/UseInherit/Bt"));
    driver.Step(2);
    EXPECT_EQ(Hint(), message);
    EXPECT_EQ(game->saveData.PlayerName, "Old");
    UI_Common::Inst->HideCommonHint();
  }
  // A failed request takes another way than a refusal: a toast instead of a hint. The tap relies
  // on the field still holding the six characters from the loop.
  http->Reply(kServer + "GetInherit.php", 500, "");
  ASSERT_TRUE(driver.Tap(kPanel + "/UseInherit/Bt"));
  driver.Step(2);
  EXPECT_EQ(Toast(), "Connection Error");
  EXPECT_FALSE(Active("UI Root/UI_Common/LoadingFlower"));
}

TEST_F(Inheritance, AReplyThatIsNotASaveWithIdAndNameChangesNothingAndIsNotLogged) {
  // The replies are, in order, not JSON, a save without an id, one with an empty name, and JSON
  // that is an array instead of an object.
  for (const std::string& reply : {std::string("<html>oops</html>"), std::string(R"({"PlayerName":"NoId"})"),
                                  std::string(R"({"UID":1000000042,"PlayerName":""})"), std::string("[1,2]")}) {
    engine::LogCapture log;
    // The reply handler is called directly, so no request or frame is involved.
    Title().OnInheritBack(reply);
    EXPECT_EQ(game->saveData.PlayerName, "Old") << reply;
    EXPECT_TRUE(engine::Prefs::HasKey("lang"));
    EXPECT_FALSE(log.ContainsAny(reply)) << reply;
  }
}

TEST_F(Inheritance, AnInheritedSaveReplacesTheStoreWholeAndTheNextStartEntersOnIt) {
  http->Reply(kServer + "GetInheritPwd.php", 200, InheritedSave(), 1);
  // Capturing starts before the password is typed, so the check below covers sending, receiving
  // and storing.
  engine::LogCapture log;
  Field("InheritPanel/UsePwd/Uid").SetValue("1000000042");
  Field("InheritPanel/UsePwd/Pwd").SetValue("abc123");
  ASSERT_TRUE(driver.Tap(kPanel + "/UsePwd/Bt"));
  // The waiting sign must be up right after the tap, before a frame has run.
  EXPECT_TRUE(Active("UI Root/UI_Common/LoadingFlower"));
  driver.Step(3);
  EXPECT_FALSE(Active("UI Root/UI_Common/LoadingFlower"));
  EXPECT_EQ(Hint(), "welcome back Nia");
  EXPECT_FALSE(Active(kPanel));
  EXPECT_FALSE(Active("UI Root/UI_Login/Title/Setting"));
  EXPECT_EQ(game->saveData.UID, 1000000042);
  EXPECT_EQ(game->saveData.Money, 777);
  EXPECT_FALSE(engine::Prefs::HasKey("lang"));
  PlayerSaveData stored;
  ASSERT_TRUE(engine::FromJson(engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J), stored));
  // The stored text is parsed and written out again before comparing, so this checks the fields
  // and not the exact bytes in the store.
  EXPECT_EQ(engine::ToJson(stored), InheritedSave());
  // The password and the save text never reach the log.
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("abc123"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("\"Money\":777"), std::string::npos) << line.text;
  }

  UI_Common::Inst->HideCommonHint();
  Title().ClickToStart();
  driver.Step();
  // The login screen is gone after one frame, so the game was entered directly on the inherited
  // save.
  EXPECT_EQ(UI_Login::Inst, nullptr);
  EXPECT_EQ(game->saveData.PlayerName, "Nia");
}

}  // namespace
}  // namespace title_test
