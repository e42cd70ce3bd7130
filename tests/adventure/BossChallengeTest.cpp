// The tower's boss challenge on the real adventure screen: the clear, the failure by time, retrying and leaving.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/Prefs.h"
#include "engine/RecordJson.h"
#include "tests/adventure/BattleWorld.h"

namespace battle::test {
namespace {

class BossChallenge : public BattleWorld {
 protected:
  // Starts at tower level 9 and clears its wave, so level 10 brings the boss.
  void ReachBoss() {
    BattleSave battle;
    battle.StageLevel = 9;
    StoreBattle(battle);
    StartGame();
    KillField();
    ASSERT_EQ(Battle().StageLevel, 10);
    ASSERT_TRUE(Boss().StartChallenge);
  }
};

TEST_F(BossChallenge, ClearingTheBossPaysReputationAndTheLevelRises) {
  ReachBoss();
  EXPECT_EQ(LivingIds(), (std::vector<uint16_t>{201}));
  EXPECT_TRUE(Battle().IsBossAppeared);
  EXPECT_EQ(Battle().BossID, 201);
  EXPECT_FALSE(Boss().BossButtonShown);
  EXPECT_TRUE(driver.FindNode("UI Root/UI_Adventure/BossAppear/Slider")->ActiveSelf());

  uint32_t reputation = game->playerUnit.Reputation();
  KillField();
  uint32_t gain = game->playerUnit.Reputation() - reputation;
  EXPECT_GE(gain, 50u);  // level 10 x 5..14
  EXPECT_LE(gain, 140u);
  EXPECT_EQ(gain % 10, 0u);
  EXPECT_FALSE(Boss().StartChallenge);
  EXPECT_FALSE(Battle().IsBossAppeared);
  EXPECT_EQ(Battle().BossID, 0);
  EXPECT_EQ(Battle().StageLevel, 11);
  EXPECT_EQ(Save().Record_MvpKill, 1);
  EXPECT_FALSE(driver.FindNode("UI Root/UI_Adventure/BossAppear/Slider")->ActiveSelf());
}

TEST_F(BossChallenge, AtLevel600AClearKeepsTheLevelAndTheNextSpawnIsANewChallenge) {
  BattleSave battle;
  battle.StageLevel = 600;
  StoreBattle(battle);
  StartGame();
  ASSERT_TRUE(Boss().StartChallenge);
  MonsterInst* boss = adventure->_monsterList.front();
  EXPECT_GT(boss->MaxHp, 0);  // 600^5.9 times the roll and Hp 3 still fits
  KillField();
  EXPECT_EQ(Battle().StageLevel, 600);
  EXPECT_TRUE(Boss().StartChallenge);
  EXPECT_TRUE(adventure->_monsterList.front()->IsAlive);
}

TEST_F(BossChallenge, RunningOutOfTimeFailsTheChallengeAndTheButtonRetriesTheSameBoss) {
  ReachBoss();
  float start = Boss().timer;
  StepSeconds(15.0f);
  EXPECT_TRUE(Boss().StartChallenge);
  EXPECT_NEAR(Boss().timer, start - 15.0f, 0.01f);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.2f", static_cast<double>(Boss().timer));
  EXPECT_EQ(driver.LabelText("UI Root/UI_Adventure/BossAppear/Slider/Value"), shown);
  StepSeconds(Boss().timer + 0.05f);
  EXPECT_FALSE(Boss().StartChallenge);
  EXPECT_TRUE(Battle().IsBossAppeared);
  EXPECT_TRUE(Boss().BossButtonShown);
  EXPECT_EQ(LivingIds(), (std::vector<uint16_t>{101}));

  // Normal waves go on without raising the level while the boss is pending.
  KillField();
  KillField();
  EXPECT_EQ(Battle().StageLevel, 10);
  EXPECT_EQ(Battle().BossAppear, 2);
  EXPECT_EQ(adventure->waveText, "Wave:--");

  Boss().OnChallenge();
  EXPECT_TRUE(Boss().StartChallenge);
  EXPECT_FLOAT_EQ(Boss().timer, 30.0f);
  EXPECT_EQ(LivingIds(), (std::vector<uint16_t>{201}));
  EXPECT_FALSE(Boss().BossButtonShown);
}

TEST_F(BossChallenge, LeavingTheAdventureFailsTheChallengeAndSavesTheNormalWave) {
  ReachBoss();
  game->ShowUISingle(UIMember::UI_Main);
  EXPECT_FALSE(Boss().StartChallenge);
  EXPECT_TRUE(Battle().IsBossAppeared);
  EXPECT_EQ(Battle().monsID, (std::vector<uint16_t>{101}));
  PlayerSaveData stored;
  ASSERT_TRUE(engine::FromJson(engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J), stored));
  EXPECT_TRUE(stored.battleSave.IsBossAppeared);
  EXPECT_EQ(stored.battleSave.monsID, (std::vector<uint16_t>{101}));

  // Hidden, nothing of the battle runs.
  int32_t clicks = Save().Record_TotalyClick;
  StepSeconds(10.0f);
  EXPECT_EQ(Save().Record_TotalyClick, clicks);

  // Back in the tower, the boss button waits with the same boss.
  adventure->Enter();
  EXPECT_TRUE(Boss().BossButtonShown);
  EXPECT_EQ(Battle().BossID, 201);
}

TEST_F(BossChallenge, AWaveThatEndsWhileHiddenRaisesTheLevelOnlyOnReturn) {
  BattleSave battle;
  battle.StageLevel = 9;
  StoreBattle(battle);
  StartGame();
  auto field = adventure->_monsterList;
  field.front()->HitValue(DmgUnit(std::numeric_limits<int64_t>::max(), false));
  game->ShowUISingle(UIMember::UI_Main);
  StepSeconds(2.0f);  // the fade and the removal run on game time while hidden
  EXPECT_TRUE(adventure->_monsterList.empty());
  EXPECT_EQ(Battle().StageLevel, 9);
  EXPECT_FALSE(Boss().StartChallenge);

  adventure->Enter();
  EXPECT_EQ(Battle().StageLevel, 10);
  EXPECT_TRUE(Boss().StartChallenge);
  EXPECT_EQ(LivingIds(), (std::vector<uint16_t>{201}));
}

}  // namespace
}  // namespace battle::test
