// The game controller: start-up order, the main-scene build, panels, the back key, music, tips and app hooks.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adventure/OfflineGet.h"
#include "core/SaveLoadData.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/core/ControllerWorld.h"

namespace {

using Controller = ControllerWorld;

// Start-up is checked twice in one world. The first frame must wake the overlay's parts once and
// in order, and stamp a new save with the current day. A restart after that must wake nothing
// again and leave an existing stamp alone.
TEST_F(Controller, StartUpWakesTheOverlayOnceThenSoundAndTitleAndStampsANewSaveWithToday) {
  Pending::KeepJournal(true);
  GameMain& game = CreateGame();
  driver.Step();

  // Each stand-in call the start-up makes, in the order it must make them (built classes drop out).
  const std::vector<std::string> order = {
      "ItemManager.Wake",          "PetManager.PWake",    "StatusManager.Wake",  "FBookManager.Wake",
      "IllustrationManager.Wake",  "DialogueProcess.Wake", "CommonAbility.Wake", "SettingManager.Wake",
      "OnlineShopManager.Wake",    "BatchBoxPanel.Wake",  "PostLogManager.Wake", "SoundManager.Wake",
      "UI_Login.WakeLogin",        "ItemManager.CheckItemCorrect"};
  // Only the calls named in the order list are kept, in the sequence they were made, so other
  // journal entries between them do not matter.
  std::vector<std::string> made;
  for (const std::string& call : Pending::Journal()) {
    if (std::find(order.begin(), order.end(), call) != order.end()) made.push_back(call);
  }
  // The same calls, put in the required order and each listed once. A name missing from the
  // journal drops out of both lists, while a call made twice makes the first list longer and fails
  // the comparison.
  std::vector<std::string> expected;
  for (const std::string& call : order) {
    if (std::count(made.begin(), made.end(), call) > 0) expected.push_back(call);
  }
  EXPECT_EQ(made, expected);
  EXPECT_TRUE(game._common->inited);
  // The clock stands at noon, but the stamp is the day's midnight, because the daily reset
  // compares whole days.
  EXPECT_EQ(game.saveData.DayCheckTicks, engine::Clock::Ticks({2026, 3, 10}));
  EXPECT_EQ(game.CurrentUI, UIMember::None);

  engine::LogCapture log;
  Pending::KeepJournal(true);
  // An old stamp is saved before the restart, so the last check can tell a kept stamp from a fresh
  // one: March 1 must still be there although the clock says March 10.
  game.saveData.DayCheckTicks = engine::Clock::Ticks({2026, 3, 1});
  game.Save();
  game.ReStart();
  EXPECT_TRUE(log.Contains(engine::LogKind::Info, "[UI_common already inited!]"));
  // No entry may contain Wake, so the journal has to be started again above, after the first
  // start-up has made its own wake calls.
  for (const std::string& call : Pending::Journal()) EXPECT_EQ(call.find("Wake"), std::string::npos) << call;
  EXPECT_EQ(game.saveData.DayCheckTicks, engine::Clock::Ticks({2026, 3, 1}));
}

TEST_F(Controller, MainSceneBuildCreatesOneScreenPerFrameAndTicksBuffsFromItsSecondStep) {
  GameMain& game = CreateGame();
  // Pointers to members, in the order the build must create the screens. The loop below relies on
  // this order to count progress.
  const std::vector<engine::Node* GameMain::*> screens = {
      &GameMain::_UI_Function, &GameMain::_UI_Map,    &GameMain::_UI_Quest, &GameMain::_UI_Adventure,
      &GameMain::_UI_Main,     &GameMain::_UI_Market, &GameMain::_UI_Guild};
  // Counts the screens seen after the previous frame. The limit of 20 frames leaves room for
  // start-up frames that create none and stops a stuck build from looping forever.
  size_t created = 0;
  for (int frame = 0; frame < 20 && created < screens.size(); ++frame) {
    driver.Step();
    size_t now = 0;
    while (now < screens.size() && game.*screens[now] != nullptr) ++now;
    // The count stops at the first missing screen, so everything behind it must be missing too. A
    // screen created out of turn is caught here.
    for (size_t later = now; later < screens.size(); ++later) EXPECT_EQ(game.*screens[later], nullptr);
    EXPECT_LE(now, created + 1) << "two screens in one frame";
    // Buff ticking must be off with zero or one screen and on from the second, well before the
    // build is finished.
    EXPECT_EQ(game.StartUpdateBuff, now >= 2) << "after " << now << " screens";
    created = now;
  }
  ASSERT_EQ(created, screens.size());
  EXPECT_EQ(game._UI_Guild->Name(), "UI_Guild");
  EXPECT_EQ(game._UI_Guild->Parent(), game._UIRoot);
  // The overlay has to be the last child of the root after all screens were added, since later
  // siblings are drawn over earlier ones.
  EXPECT_EQ(game._UIRoot->Child(game._UIRoot->ChildCount() - 1), game._common->GetNode()) << "overlay not on top";

  // Two frames after the last screen the adventure panel is already current while the loading
  // cover still hides it. The cover and the title must be gone 180 frames later.
  driver.Step(2);
  EXPECT_EQ(game.CurrentUI, UIMember::UI_Adventure);
  EXPECT_TRUE(Active("UI Root/UI_Common/Loading"));
  driver.Step(3 * 60);
  EXPECT_FALSE(Active("UI Root/UI_Common/Loading"));
  EXPECT_FALSE(Active("UI Root/UI_Login"));
}

TEST_F(Controller, ShowUISingleShowsExactlyTheMatchingMainPanel) {
  GameMain& game = CreateGame();
  RunUntilBuilt();
  const std::map<UIMember, const char*> panels = {
      {UIMember::UI_Adventure, "UI_Adventure"}, {UIMember::UI_Main, "UI_Main"}, {UIMember::UI_Market, "UI_Market"},
      {UIMember::UI_Guild, "UI_Guild"},         {UIMember::UI_Map, "UI_Map"},   {UIMember::UI_Quest, "UI_Quest"}};
  // None and UI_CoinShop have no entry in the panel map, so asking for them must hide all six
  // panels and still be recorded as the current screen.
  for (UIMember asked : {UIMember::UI_Adventure, UIMember::UI_Main, UIMember::UI_Market, UIMember::UI_Guild,
                         UIMember::UI_Map, UIMember::UI_Quest, UIMember::None, UIMember::UI_CoinShop}) {
    game.ShowUISingle(asked);
    EXPECT_EQ(game.CurrentUI, asked);
    for (const auto& [member, name] : panels) {
      EXPECT_EQ(Active(std::string("UI Root/") + name), member == asked)
          << name << " after asking for " << static_cast<int>(asked);
    }
  }
}

TEST_F(Controller, BackKeyOpensTheExitQuestionAndSavesEvenWhenAnsweredNo) {
  GameMain& game = CreateGame();
  RunUntilBuilt();
  // Lets the loading cover disappear before the key is pressed.
  driver.Step(3 * 60);
  // The start-up has saved the new player by now; the back key must write the save again on its own.
  engine::Prefs::DeleteKey(SaveLoadData::SAVE_NAME_J);
  ASSERT_FALSE(engine::Prefs::HasKey(SaveLoadData::SAVE_NAME_J));

  driver.PressKey(engine::Key::Escape);
  EXPECT_TRUE(Active("UI Root/UI_Common/ConfirmPanel"));
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_Common/ConfirmPanel/Text"), "Quit?");
  // The question is still unanswered at this point, so the save comes from opening it and not from
  // the Yes button.
  EXPECT_TRUE(engine::Prefs::HasKey(SaveLoadData::SAVE_NAME_J));

  ASSERT_TRUE(driver.Tap("UI Root/UI_Common/ConfirmPanel/ButtonN"));
  EXPECT_FALSE(Active("UI Root/UI_Common/ConfirmPanel"));
  EXPECT_FALSE(GameMain::QuitRequested());

  // A changed value shows that the second round writes the current state and not the text left by
  // the first.
  game.saveData.Money = 1234;
  driver.PressKey(engine::Key::Escape);
  ASSERT_TRUE(driver.Tap("UI Root/UI_Common/ConfirmPanel/ButtonY"));
  EXPECT_TRUE(GameMain::QuitRequested());
  EXPECT_NE(engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J).find("\"Money\":1234"), std::string::npos);
}

// Night runs from 17:00 up to 5:59 across midnight, so the cases sit on both sides of each edge,
// with 0:00 in the middle of the night.
TEST_F(Controller, MainSceneMusicFollowsTheNightHours) {
  const struct {
    int hour, minute;
    const char* clip;
  } cases[] = {{16, 59, "bgm_003"}, {17, 0, "bgm_004"}, {5, 59, "bgm_004"}, {6, 0, "bgm_003"}, {0, 0, "bgm_004"}};
  for (const auto& c : cases) {
    // Each case builds a whole new scene. Without the reset and the cleared recording, the nodes
    // and music calls of the previous hour would still be there.
    engine::FrameLoop::ResetEngineState();
    audio->Clear();
    SetClock(2026, 3, 10, c.hour, c.minute);
    EXPECT_EQ(GameMain::GetTimeSet(), std::string(c.clip) == "bgm_004");
    GameMain& game = CreateGame();
    // Stops as soon as the first screen of the main scene exists.
    for (int i = 0; i < 10 && game._UI_Function == nullptr; ++i) driver.Step();
    std::vector<std::string> music;
    for (const engine::AudioCall& call : audio->Calls()) {
      if (call.kind == engine::AudioCallKind::PlayMusic) music.push_back(call.clip);
    }
    // The title's own music comes first; the main scene then plays exactly the clip of the hour.
    EXPECT_EQ(music, (std::vector<std::string>{"bgm_001", c.clip})) << c.hour << ":" << c.minute;
  }
}

// Row 48001 holds the range as text, and the tips are the rows whose ids lie in it. Rows 99 and
// 105 lie just outside, so an error of one at either end would show up as a sixth text.
TEST_F(Controller, TipsAreDrawnEvenlyFromTheNamedRangeBothEndsIncluded) {
  LoadStrings(R"([{"ID":48001,"Content":["100/104","100/104","100/104","100/104","100/104"]},
                 {"ID":99,"Content":["before","before","before","before","before"]},
                 {"ID":100,"Content":["t100","t100","t100","t100","t100"]},
                 {"ID":101,"Content":["t101","t101","t101","t101","t101"]},
                 {"ID":102,"Content":["t102","t102","t102","t102","t102"]},
                 {"ID":103,"Content":["t103","t103","t103","t103","t103"]},
                 {"ID":104,"Content":["t104","t104","t104","t104","t104"]},
                 {"ID":105,"Content":["after","after","after","after","after"]}])");
  std::map<std::string, int> seen;
  for (int i = 0; i < 1000; ++i) ++seen[GameMain::GetTipsStr()];
  ASSERT_EQ(seen.size(), 5u);
  for (const auto& [tip, count] : seen) {
    EXPECT_TRUE(tip >= "t100" && tip <= "t104") << tip;
    // 1000 draws over five tips give about 200 each. The band of 50 either way is nearly four
    // standard deviations wide, so an even draw stays inside it while a clearly favoured tip does
    // not.
    EXPECT_GT(count, 150) << tip;
    EXPECT_LT(count, 250) << tip;
  }
}

TEST_F(Controller, ATipRangeThatIsNotTwoIdsGivesAnEmptyTipAndAnError) {
  // Among the bad ranges are a single id, words, ends in the wrong order, a missing second id, a
  // negative id and a number too large for 32 bits.
  for (const char* range : {"", "100", "a/b", "104/100", "100/", "-1/3", "1/99999999999"}) {
    LoadStrings(std::string(R"([{"ID":48001,"Content":[")") + range + R"("]}])");
    // Made anew for each range and after the table load, so exactly one error must come from the
    // tip lookup itself.
    engine::LogCapture log;
    EXPECT_EQ(GameMain::GetTipsStr(), "") << range;
    EXPECT_EQ(log.Count(engine::LogKind::Error), 1) << range;
  }
}

TEST_F(Controller, PauseWritesTheSaveAndResumeChecksTheOfflineEarningsAgain) {
  GameMain& game = CreateGame();
  // Two frames are enough to start the controller but too few for its first save, which the check
  // for a missing key confirms. The text found later must therefore come from the pause.
  driver.Step(2);
  game.saveData.Money = 77;
  ASSERT_FALSE(engine::Prefs::HasKey(SaveLoadData::SAVE_NAME_J));
  game.OnApplicationPause();
  EXPECT_NE(engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J).find("\"Money\":77"), std::string::npos);

  engine::Node* holder = engine::Node::Create("OfflineGet", game._UIRoot);
  holder->AddComponent<OfflineGet>()->Wake();
  // The journal begins after the component's wake, so the one counted check belongs to the resume.
  Pending::KeepJournal(true);
  game.OnApplicationResume();
  EXPECT_EQ(std::count(Pending::Journal().begin(), Pending::Journal().end(), "OfflineGet.Check"), 1);
}

TEST_F(Controller, LoadUIPrefabNamesTheScreenAfterItsMemberUnderTheUiRoot) {
  GameMain& game = CreateGame();
  engine::Node* map = game.LoadUIPrefab(UIMember::UI_Map);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Name(), "UI_Map");
  EXPECT_EQ(map->Parent(), game._UIRoot);
  // Capturing starts after the successful load. Both bad members must then give null and one error
  // each instead of a half-made node.
  engine::LogCapture log;
  EXPECT_EQ(game.LoadUIPrefab(UIMember::None), nullptr);
  EXPECT_EQ(game.LoadUIPrefab(static_cast<UIMember>(15)), nullptr);
  EXPECT_EQ(log.Count(engine::LogKind::Error), 2);
}

}  // namespace
