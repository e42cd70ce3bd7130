// Whole-game headless runs: the real first scene, start-up and the main-scene build, as forge-game runs them.
#include <gtest/gtest.h>

#include <string>

#include "core/GameMain.h"
#include "core/SaveLoadData.h"
#include "core/UI_Common.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/UiDriver.h"

namespace {

class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FrameLoop::ResetEngineState();
    engine::Prefs::OpenMemory();
    engine::Random::Seed(11);
    engine::Clock::SetFixed(engine::Clock::Ticks({2026, 5, 4, 20, 15, 0, 0}));
  }
  void TearDown() override {
    engine::FrameLoop::ResetEngineState();
    engine::Audio::SetCurrent(nullptr);
    engine::Clock::UseSystem();
    engine::Prefs::Close();
  }
  engine::UiDriver driver;
};

TEST_F(HeadlessRun, SixHundredFramesStartTheGameAndBuildTheMainSceneWithoutAnOverlayError) {
  engine::LogCapture log;
  GameMain* game = GameMain::CreateFirstScene(engine::Scene::Root());
  ASSERT_NE(game, nullptr);
  driver.Step(600);

  for (engine::Node* screen : {game->_UI_Function, game->_UI_Map, game->_UI_Quest, game->_UI_Adventure,
                               game->_UI_Main, game->_UI_Market, game->_UI_Guild}) {
    EXPECT_NE(screen, nullptr);
  }
  EXPECT_EQ(game->CurrentUI, UIMember::UI_Adventure);
  EXPECT_TRUE(game->StartUpdateBuff);
  EXPECT_FALSE(driver.FindNode("UI Root/UI_Common/Loading")->ActiveSelf());
  EXPECT_NEAR(game->saveData.Record_Times, 10.0f, 1e-3f);
  EXPECT_TRUE(game->_UIRoot->Parent() == &engine::Scene::Root());
  EXPECT_EQ(engine::Scene::CurrentName(), "Main");
  for (const auto& line : log.Lines()) {
    bool controllers = line.text.find("UI_Common") != std::string::npos ||
                       line.text.find("LoadUIPrefab") != std::string::npos ||
                       line.text.find("UIPrefab/") != std::string::npos || line.text.find("Scene") != std::string::npos;
    if (line.kind == engine::LogKind::Error && controllers) ADD_FAILURE() << line.text;
  }

  game->OnApplicationQuit();
  EXPECT_TRUE(engine::Prefs::HasKey(SaveLoadData::SAVE_NAME_J));
}

}  // namespace
