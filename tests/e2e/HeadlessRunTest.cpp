// Whole-game headless runs: the real first scene, the title, start-up and the main-scene build, as forge-game runs them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/SaveLoadData.h"
#include "core/UI_Common.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/UiDriver.h"
#include "online/UI_Login.h"
#include "tests/support/TestWorld.h"

namespace {

// An update record that asks for no update and no download; every other request is refused, as when offline.
constexpr const char* kUpdateRecordUrl = "http://127.0.0.1:8082/quillmarch/update_info.xml";
constexpr const char* kUpdateRecord =
    "<UpdateInfo><Android_Build_Version>0</Android_Build_Version><UseServerData>false</UseServerData></UpdateInfo>";

// Ten minutes of play at 60 frames a second.
constexpr int kTenMinutes = 36000;

// Plays the whole game without a window, from the first scene on, and checks the state and the
// save it reaches after a fixed number of frames. Every world starts from the same seed, clock,
// start name and update reply, so two runs can be compared. SetUp and TearDown build and drop that
// world, and the replay test also does both in the middle of its body, which is why world and
// folder are optionals.
class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override { BeginWorld(); }
  void TearDown() override { EndWorld(); }

  // A new player on an empty store and data folder, with the same seed and clock every time.
  void BeginWorld() {
    world.emplace(11, engine::Clock::Ticks({2026, 5, 4, 20, 15, 0, 0}));
    folder.emplace("headless-run");
    ASSERT_FALSE(folder->Path().empty());
    // The reply has to be in place before a test creates the first scene, since start-up asks for
    // this record.
    world->Http().ReplyPrefix(kUpdateRecordUrl, 200, kUpdateRecord);
    UI_Login::SetStartName("Ann");
  }

  void EndWorld() {
    // The folder and the world are dropped in the reverse order of their creation.
    folder.reset();
    world.reset();
  }

  GameMain* StartGame() {
    GameMain* game = GameMain::CreateFirstScene(engine::Scene::Root());
    // GoogleTest's ASSERT macros need a function that returns void, so this one only records the
    // failure and callers must check for null themselves.
    EXPECT_NE(game, nullptr);
    return game;
  }

  static void ExpectNoError(const engine::LogCapture& log) {
    // Each error line becomes its own failure, so one run shows all their texts.
    for (const auto& line : log.Lines()) {
      if (line.kind == engine::LogKind::Error) ADD_FAILURE() << line.text;
    }
  }

  std::optional<test_support::GameWorld> world;
  std::optional<test_support::TempDataFolder> folder;
  engine::UiDriver driver;
};

TEST_F(HeadlessRun, SixHundredFramesPassTheTitleAndBuildTheMainSceneWithoutAnError) {
  engine::LogCapture log;
  GameMain* game = StartGame();
  ASSERT_NE(game, nullptr);
  driver.Step(600);

  EXPECT_EQ(UI_Login::Inst, nullptr) << "the title is gone";
  EXPECT_EQ(game->saveData.PlayerName, "Ann");
  EXPECT_FALSE(DataTableManager::GetTableString(906).empty()) << "the built-in string table is loaded";
  for (engine::Node* screen : {game->_UI_Function, game->_UI_Map, game->_UI_Quest, game->_UI_Adventure,
                               game->_UI_Main, game->_UI_Market, game->_UI_Guild}) {
    EXPECT_NE(screen, nullptr);
  }
  EXPECT_EQ(game->CurrentUI, UIMember::UI_Adventure);
  EXPECT_TRUE(game->StartUpdateBuff);
  EXPECT_FALSE(driver.FindNode("UI Root/UI_Common/Loading")->ActiveSelf());
  // 600 frames at 60 a second are 10 s of play; the tolerance absorbs the rounding of 600 float
  // additions.
  EXPECT_NEAR(game->saveData.Record_Times, 10.0f, 1e-3f);
  EXPECT_TRUE(game->_UIRoot->Parent() == &engine::Scene::Root());
  EXPECT_EQ(engine::Scene::CurrentName(), "Main");
  ExpectNoError(log);

  // Quitting writes the save, so its key must be in the store afterwards.
  game->OnApplicationQuit();
  EXPECT_TRUE(engine::Prefs::HasKey(SaveLoadData::SAVE_NAME_J));
}

TEST_F(HeadlessRun, TenMinutesOfPlayClimbTheTowerWithoutAnErrorAndReplayToTheSameSave) {
  // The caller owns the log capture, so it is already open when the game starts. A failed start
  // returns an empty text, which the check on the first run catches.
  auto play = [this](engine::LogCapture& log) {
    GameMain* game = StartGame();
    if (game == nullptr) return std::string();
    driver.Step(kTenMinutes);
    EXPECT_EQ(game->saveData.PlayerName, "Ann");
    EXPECT_GT(game->saveData.battleSave.StageLevel, 1) << "the tower was climbed";
    ExpectNoError(log);
    game->OnApplicationQuit();
    return engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J);
  };

  std::string first;
  {
    // The inner block ends the first capture before its world is torn down, so the second run gets
    // a fresh one.
    engine::LogCapture log;
    first = play(log);
  }
  ASSERT_FALSE(first.empty());
  EndWorld();
  BeginWorld();
  engine::LogCapture log;
  // The whole save text is compared, so a single different random draw or time that reaches the
  // save breaks the match.
  EXPECT_EQ(play(log), first) << "the same seed and clock must give the same game";
}

}  // namespace
