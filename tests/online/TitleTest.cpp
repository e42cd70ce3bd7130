// The title screen: the start gate, the update panel, user creation with its checks, clearing the data and the start name.
#include <gtest/gtest.h>

#include <string>

#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "tests/online/TitleWorld.h"

namespace title_test {
namespace {

// Plays the title screen as a user would, through taps, typed text and keys, and reads the result
// from panels, labels and the save. The fixture writes an optional named save, scripts the update
// record, starts the game and steps it so that the reply can arrive. Pressing start then passes a
// gate: tables must be loaded and the build must not be older than the record's, after which a
// named player logs in and a nameless one gets user creation. Tests change the game's fields
// between presses to reach each branch.
const std::string kRecordUrl = "http://127.0.0.1:8082/quillmarch/update_info.xml";
const std::string kCreate = "UI Root/UI_Login/Title/CreateUser";

// Server data is off so that no download run disturbs the start gate. The English store address is
// the one filled in, so store tests must select that language.
std::string BuildRecord(int build, bool forced) {
  return "<UpdateInfo><Android_Build_Version>" + std::to_string(build) + "</Android_Build_Version><Android_Flag>" +
         (forced ? "true" : "false") + "</Android_Flag><Android_Url_En>https://store.example/forge</Android_Url_En>" +
         "<UseServerData>false</UseServerData></UpdateInfo>";
}

class TitleScreen : public TitleWorld {
 protected:
  // Starts with a named save (or none) and the update record answered by this text (or refused).
  void Start(const std::string& name, const std::string& record = "") {
    // The save has to be in the store before the game starts and reads it. An empty name writes
    // none, which later leads to user creation.
    if (!name.empty()) engine::Prefs::SetString("PlayerSaveJ", R"({"UID":1000000001,"PlayerName":")" + name + "\"}");
    engine::FakeHttp& fake = UseFakeHttp();
    if (!record.empty()) fake.ReplyPrefix(kRecordUrl, 200, record);
    StartGame();
    driver.Step(2);
  }
  // Advances the game by one step before looking, so a call is not a pure query. Being logged in
  // means both that the title is gone and that the game's own interface has been created.
  bool LoggedIn() {
    driver.Step();
    return UI_Login::Inst == nullptr && game->_UI_Function != nullptr;
  }
};

TEST_F(TitleScreen, WakeShowsTheVersionPlaysTheTitleMusicAndShowsThePromptAfterTheLogo) {
  Start("");
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_Login/Title/Version"), "v " + game->Version + "  " +
                                                                          (game->buildSymbol == GameMain::BuildSymbol::Debug ? "Debug" : "Release") +
                                                                          "  " + GameMain::PlatformName(game->platform));
  EXPECT_FALSE(Active("UI Root/UI_Login/Title/touchTostart"));
  // The prompt was hidden just before, so its appearance within 240 steps shows that it waits for
  // the logo.
  ASSERT_TRUE(RunUntil([&] { return Active("UI Root/UI_Login/Title/touchTostart"); }, 240));
  EXPECT_TRUE(Active("UI Root/UI_Login/Title/Logo/Cg"));
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_Login/Title/touchTostart/TouchTostart"), "text 896");
}

TEST_F(TitleScreen, BothTemplatesLoadWithEveryBindingAndEveryChildTheirCodeUses) {
  // Capturing starts before the game does, so errors logged while the title wakes are caught too.
  engine::LogCapture log;
  Start("");
  Title().ShowSetting();
  Title().ShowInheritPanel();
  Title().OnInheritSwitch(0);
  Title().CloseInheritPanel();
  Title().CloseSetting();
  Title().ClickToStart();
  Title().SetLanguage(driver.FindNode(kCreate + "/ToogleGroup/1"));
  ASSERT_NE(game->LoadUIPrefab(UIMember::UI_BackupServer), nullptr);
  driver.Step(120);
  // A failure is added for each error line instead of stopping at the first, so one run names
  // every binding or child that was reported missing.
  for (const auto& line : log.Lines()) {
    if (line.kind == engine::LogKind::Error) ADD_FAILURE() << line.text;
  }
}

TEST_F(TitleScreen, TheStartGateWaitsForTheTablesThenAsksForANewerBuildThenLogsANamedPlayerIn) {
  Start("Ann", BuildRecord(5, false));
  // Lowered by hand to imitate a download run in progress; the press must then have no effect,
  // even for a named player.
  Title().DownCompelete = false;
  Title().ClickToStart();
  EXPECT_FALSE(LoggedIn());
  Title().DownCompelete = true;

  // Build 4 is older than the record's 5, so the press opens the update panel instead of logging
  // in.
  game->BuildVersion = 4;
  Title().ClickToStart();
  EXPECT_TRUE(Active("UI Root/UI_Login/Title/Update"));
  EXPECT_TRUE(Active("UI Root/UI_Login/Title/Update/Close"));
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_Login/Title/Update/Info"), "text 829");
  ASSERT_TRUE(driver.Tap("UI Root/UI_Login/Title/Update/Close"));
  EXPECT_FALSE(Active("UI Root/UI_Login/Title/Update"));
  // Closing the panel sets the record's build to 0. No longer newer than 4, it lets the next press
  // through, so the player is asked once.
  EXPECT_EQ(Title().updateInfo->Android_Build_Version, 0);
  Title().ClickToStart();
  EXPECT_TRUE(Active("UI Root/UI_Common/Loading"));
  EXPECT_TRUE(LoggedIn());
}

TEST_F(TitleScreen, AForcedUpdateHasNoCloseButtonAndAnEqualBuildPassesTheGate) {
  Start("Ann", BuildRecord(7, true));
  game->BuildVersion = 6;
  // The second press shows that a forced update cannot be worn down: 7 stays newer than 6, and
  // there is no close button to reset the record.
  for (int press = 0; press < 2; ++press) {
    Title().ClickToStart();
    EXPECT_TRUE(Active("UI Root/UI_Login/Title/Update"));
    EXPECT_FALSE(Active("UI Root/UI_Login/Title/Update/Close"));
  }
  // Equal builds pass, since the gate stops a build that is older than the record's.
  game->BuildVersion = 7;
  Title().ClickToStart();
  EXPECT_TRUE(LoggedIn());
}

TEST_F(TitleScreen, TheStoreButtonOpensOnlyAWebAddress) {
  Start("Ann", BuildRecord(9, false));
  engine::LogCapture log;
  // Language 2 selects the English address, the one this record contains.
  game->saveData.LanguageSet = 2;
  Title().GoStore();
  EXPECT_TRUE(log.Contains(engine::LogKind::Info, "store link: https://store.example/forge"));
  Title().updateInfo->Android_Url_En = "javascript:alert(1)";
  Title().GoStore();
  EXPECT_TRUE(log.Contains(engine::LogKind::Warning, "not a web address"));
}

// The locale decides on Android: zh_CN gives 3, while zh_TW and a bare zh give 0, and an empty
// locale falls back to 2. On Tervik ja_JP gives 3 instead of 1 and the language toggles are
// hidden.
TEST_F(TitleScreen, UserCreationTakesTheLanguageFromTheSystemAndTheTervikBuildAlwaysUsesThree) {
  struct Case {
    const char* locale;
    GameMain::D_Platform platform;
    int32_t language;
    const char* title;
    const char* button;
    bool toggles;
  };
  const Case cases[] = {
      {"ko_KR.UTF-8", GameMain::D_Platform::Android, 2, "Create User", "Create User", true},
      {"zh_TW.UTF-8", GameMain::D_Platform::Android, 0, "Create User", "Create User", true},
      {"zh", GameMain::D_Platform::Android, 0, "Create User", "Create User", true},
      {"ja_JP", GameMain::D_Platform::Android, 1, "Create User", "Create User", true},
      {"zh_CN.UTF-8", GameMain::D_Platform::Android, 3, "建立角色", "创建", true},
      {"", GameMain::D_Platform::Android, 2, "Create User", "Create User", true},
      {"ja_JP", GameMain::D_Platform::Tervik, 3, "建立角色", "创建", false},
  };
  Start("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // Locale and platform are set before the press because opening user creation is what derives
    // the language. The panel is closed after each row so that the next press derives it afresh.
    UI_Login::SystemLanguage = c.locale;
    game->platform = c.platform;
    Title().ClickToStart();
    EXPECT_TRUE(Active(kCreate));
    EXPECT_EQ(game->saveData.LanguageSet, c.language);
    EXPECT_EQ(driver.LabelPlainText(kCreate + "/Title/Text"), c.title);
    EXPECT_EQ(driver.LabelPlainText(kCreate + "/Bt/Text"), c.button);
    EXPECT_EQ(driver.LabelPlainText(kCreate + "/Input/Label"), "text 521");
    EXPECT_EQ(Active(kCreate + "/ToogleGroup"), c.toggles);
    if (c.toggles) {
      EXPECT_TRUE(Active(kCreate + "/ToogleGroup/" + std::to_string(c.language) + "/Thumb"));
    }
    Title().CloseCreate();
  }

  // The last row hid the toggles, so the platform goes back to Android. The locale is still ja_JP,
  // which gives language 1, so tapping toggle 3 is a real change.
  game->platform = GameMain::D_Platform::Android;
  Title().ClickToStart();
  ASSERT_TRUE(driver.Tap(kCreate + "/ToogleGroup/3"));
  EXPECT_EQ(game->saveData.LanguageSet, 3);
  EXPECT_TRUE(Active(kCreate + "/ToogleGroup/3/Thumb"));
  EXPECT_FALSE(Active(kCreate + "/ToogleGroup/2/Thumb"));
  EXPECT_EQ(driver.LabelPlainText(kCreate + "/Bt/Text"), "创建");
}

TEST_F(TitleScreen, ANameIsCheckedConfirmedAndThenThePlayerEntersTheGame) {
  Start("");
  Title().ClickToStart();
  // An empty name has its own message; separators, quotes, a backslash, an asterisk and a control
  // character share another.
  const std::pair<std::string, std::string> refused[] = {
      {"", "text 579"}, {"Ann,Bo", "text 580"}, {"a\\b", "text 580"}, {"a;b", "text 580"},
      {"it's", "text 580"}, {"a*", "text 580"}, {"tab\there", "text 580"}};
  for (const auto& [name, message] : refused) {
    Field("CreateUser/Input").SetValue(name);
    ASSERT_TRUE(driver.Tap(kCreate + "/Bt"));
    EXPECT_EQ(Hint(), message) << name;
    // Hides the hint so that the next row has to bring up its own message and cannot pass on the
    // one left from before.
    UI_Common::Inst->HideCommonHint();
  }
  EXPECT_TRUE(game->saveData.PlayerName.empty());

  // A letter outside ASCII is accepted, so the check must not refuse bytes merely for being above
  // 127.
  Field("CreateUser/Input").SetValue("Björn");
  ASSERT_TRUE(driver.Tap(kCreate + "/Bt"));
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_Common/ConfirmPanel/Text"), "Björn\ntext 582");
  ASSERT_TRUE(driver.Tap("UI Root/UI_Common/ConfirmPanel/ButtonY"));
  EXPECT_EQ(game->saveData.PlayerName, "Björn");
  EXPECT_TRUE(LoggedIn());
}

TEST_F(TitleScreen, TheQKeyStartsButNotWhileANameIsBeingTyped) {
  Start("");
  Title().ClickToStart();
  // Closes user creation again, so that its reappearance can serve as the sign that the key
  // started the game.
  Title().CloseCreate();
  // Typing is imitated by selecting the field alone, which is enough to keep the key from reaching
  // the start action.
  engine::InputField::Select(&Field("CreateUser/Input"));
  driver.PressKey('q');
  EXPECT_FALSE(Active(kCreate));
  engine::InputField::Select(nullptr);
  driver.PressKey('q');
  EXPECT_TRUE(Active(kCreate));
}

TEST_F(TitleScreen, ClearingTheDataEmptiesTheStoreAndTheNextStartOpensUserCreation) {
  Start("Ann");
  // A key outside the player's save shows that the whole store is emptied, not just the save.
  engine::Prefs::SetString("lang", "1");
  engine::Prefs::Save();
  game->saveData.LanguageSet = 2;
  // Distinct values make it visible that the version fields outlive the clearing, while the
  // player's save goes back to having no name.
  game->Version = "1.2.3";
  game->BuildVersion = 12;
  ASSERT_TRUE(driver.Tap("UI Root/UI_Login/Title/SettingBt"));
  EXPECT_FALSE(Active("UI Root/UI_Login/Title/touchTostart"));
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_Login/Title/Setting/Bt3/Text"), "Package repair");
  ASSERT_TRUE(driver.Tap("UI Root/UI_Login/Title/Setting/Bt1"));
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_Common/ConfirmPanel/Text"), "text 505?");
  ASSERT_TRUE(driver.Tap("UI Root/UI_Common/ConfirmPanel/ButtonY"));
  EXPECT_FALSE(engine::Prefs::HasKey("lang"));
  EXPECT_FALSE(engine::Prefs::HasKey("PlayerSaveJ"));
  EXPECT_TRUE(game->saveData.PlayerName.empty());
  EXPECT_EQ(game->Version, "1.2.3");
  EXPECT_EQ(game->BuildVersion, 12);
  EXPECT_EQ(game->StageRewardGroup.size(), 2u);
  Title().CloseSetting();
  Title().ClickToStart();
  EXPECT_TRUE(Active(kCreate));
}

// The start name is set before the game starts, and nothing is tapped afterwards: the title has to
// go through user creation and login by itself within 300 steps.
TEST_F(TitleScreen, AStartNameCreatesThatPlayerThroughUserCreationAndPlaysPastTheTitle) {
  UI_Login::SetStartName("Rook");
  Start("");
  ASSERT_TRUE(RunUntil([&] { return UI_Login::Inst == nullptr; }, 300));
  EXPECT_EQ(game->saveData.PlayerName, "Rook");
  driver.Step(3);
  EXPECT_NE(game->_UI_Function, nullptr);
}

}  // namespace
}  // namespace title_test
