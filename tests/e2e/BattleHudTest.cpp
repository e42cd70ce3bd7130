// The real main scene with the HUD over the battle: a cleared tower wave shows on the HUD exactly once.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "adventure/MonsterInst.h"
#include "adventure/UI_Adventure.h"
#include "core/GameMain.h"
#include "core/SaveLoadData.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/Scene.h"
#include "engine/UiDriver.h"
#include "presentation/FunctionPanel.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr const char* kHud = "UI Root/UI_Functions";

class BattleWithHud : public ::testing::Test {
 protected:
  // A folder of our own: downloaded tables in a player's data folder would replace the built ones.
  void SetUp() override { engine::DataFolder::SetRoot(std::string(FORGE_BINARY_DIR) + "/battle_hud_test_data"); }

  // Starts the game from a tower save and runs the main-scene build until the battle has been entered.
  void StartAtTowerLevel(int32_t level) {
    PlayerSaveData save;
    save.PlayerName = "Tester";
    save.battleSave.StageLevel = level;
    save.Record_StageLevel = level;
    SaveLoadData::SaveDataJ(save);
    game = GameMain::CreateFirstScene(engine::Scene::Root());
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 60 && game->_UI_Guild == nullptr; ++i) {
      driver.Step();
      if (i == 2 && game->_UI_Function == nullptr) game->OnPlayerLogin();
    }
    ASSERT_NE(game->_UI_Guild, nullptr);
    driver.Step(180);
    ASSERT_NE(FunctionPanel::Inst, nullptr);
    ASSERT_NE(UI_Adventure::Inst, nullptr);
  }

  std::string Label(const std::string& path) const { return driver.LabelPlainText(std::string(kHud) + "/" + path); }

  test_support::GameWorld world{3, engine::Clock::Ticks({2026, 5, 4, 14, 0, 0, 0})};
  engine::UiDriver driver;
  GameMain* game = nullptr;
};

TEST_F(BattleWithHud, AClearedTowerWaveRaisesTheHudsTowerLabelByOne) {
  StartAtTowerLevel(3);
  UI_Adventure& battle = *UI_Adventure::Inst;
  EXPECT_EQ(Label("Status/Level"), "3");
  ASSERT_FALSE(battle._monsterList.empty());
  // Only this wave may end during the test: the hero's automatic attack is held back.
  battle.AutoAtkTimer = -60.0f;

  for (MonsterInst* monster : battle._monsterList) {
    monster->HitValueSkill(DmgUnit(std::numeric_limits<int32_t>::max(), false));
  }
  EXPECT_EQ(Label("Status/BossHp/Value"), "0 Hp");
  driver.Step(90);

  EXPECT_EQ(game->saveData.battleSave.StageLevel, 4) << "one cleared wave, one level";
  EXPECT_EQ(game->saveData.Record_StageLevel, 4);
  EXPECT_EQ(Label("Status/Level"), "4");
  EXPECT_EQ(Label("Status/BossHp/wave"), battle.waveText);
  EXPECT_FALSE(battle._monsterList.empty()) << "the next wave came";
}

}  // namespace
