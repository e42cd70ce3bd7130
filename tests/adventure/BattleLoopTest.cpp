// The battle loop on the real adventure screen: taps, waves, the wave size, special stages, saving the field.
#include <gtest/gtest.h>

#include <map>

#include "adventure/AnimationController.h"
#include "adventure/BattleStage.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Sprite.h"
#include "engine/UiHandlers.h"
#include "engine/RecordJson.h"
#include "tests/adventure/BattleWorld.h"

namespace battle::test {
namespace {

// Plays the adventure screen end to end: a test stores a battle, starts the game, then taps or
// kills and steps time, and compares the save, the bag, the field and the labels. A stored battle
// must be in place before StartGame, which reads it. Tests that need several worlds call TearDown
// and ResetWorld themselves between runs. Random results are checked as ranges or shares, except
// where two runs with one seed must match exactly.
class BattleLoop : public BattleWorld {};

TEST_F(BattleLoop, TapsKillTheFirstTowerWaveAndTheLevelRises) {
  StartGame();
  ASSERT_EQ(LivingIds(), (std::vector<uint16_t>{101}));
  MonsterInst* first = adventure->_monsterList.front();
  EXPECT_EQ(first->MaxHp, first->NowHp);
  EXPECT_GE(first->MaxHp, 8);  // level 1: a roll of 8 to 11 times 1^1.1 times Hp 1
  EXPECT_LE(first->MaxHp, 11);

  // A tap on a widget is no attack.
  engine::Node* panel = driver.FindNode("UI Root/UI_Adventure/MvpReward");
  // The panel is switched on directly so that a widget lies under the tap; it is hidden again
  // below, before the taps on the open field.
  panel->SetActive(true);
  driver.TapAt(driver.ScreenPointOf(*panel));
  EXPECT_EQ(Save().Record_TotalyClick, 0);
  panel->SetActive(false);

  int taps = 0;
  // The cap of 40 taps ends the loop if hits stop doing damage; the assertion after it then fails
  // instead of the test hanging.
  while (first->IsAlive && taps < 40) {
    driver.TapAt(OpenField());
    ++taps;
  }
  ASSERT_FALSE(first->IsAlive);
  EXPECT_EQ(Save().Record_TotalyKill, 1);
  EXPECT_EQ(Save().Record_TotalyClick, taps);
  // Money: one per hit, kill coins (1 x 0.2 + 1) x 10..49.
  EXPECT_GE(Save().Money, taps + 12);
  // The coin bounds are 1.2 x 10 = 12 and 1.2 x 49 = 58.8, cut to 58; each tap adds one more.
  EXPECT_LE(Save().Money, taps + 58);
  EXPECT_EQ(bag->GetItemTotalyAmount(501, false), 1);
  ASSERT_NE(game->Illus_Monster.Find(101), nullptr);
  EXPECT_EQ(game->Illus_Monster.Find(101)->Amount, 1);

  // The dead monster stays 0.7 s, then the next wave comes one level higher.
  EXPECT_EQ(Battle().StageLevel, 1);
  // 0.8 s is just past the 0.7 s for which the dead monster stays, so the level is still 1 before
  // this step and 2 after it.
  StepSeconds(0.8f);
  EXPECT_EQ(Battle().StageLevel, 2);
  EXPECT_EQ(Save().Record_StageLevel, 2);
  EXPECT_EQ(LivingIds().size(), 1u);
  EXPECT_EQ(adventure->waveText, "Wave:--");
  EXPECT_EQ(Battle().monsID.size(), 1u);
}

TEST_F(BattleLoop, WavesHoldOneMonsterBelowLevel30AndUpToThreeFrom30) {
  struct Case {
    uint16_t stage;
    int32_t level;
    std::map<size_t, int> expected;  // wave size -> share in percent (0: must not occur)
  };
  const Case cases[] = {
      {1, 29, {{1, 100}, {2, 0}, {3, 0}}},
      {5, 29, {{1, 100}, {2, 0}, {3, 0}}},
      {1, 31, {{1, 60}, {2, 30}, {3, 10}}},
      {1, 301, {{1, 60}, {2, 30}, {3, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + " level " + std::to_string(c.level));
    // The fixture's own setup runs once per test, not per case, so each case needs a fresh world
    // before its battle is stored.
    ResetWorld();
    BattleSave battle;
    battle.ID = c.stage;
    battle.StageLevel = c.level;
    StoreBattle(battle);
    StartGame();
    std::map<size_t, int> counts;
    const int waves = 600;
    for (int i = 0; i < waves; ++i) {
      // Each call brings a whole new wave in place of the old one, so the list size afterwards is
      // the size of that wave.
      adventure->CreateMonster();
      ++counts[adventure->_monsterList.size()];
    }
    for (auto [size, share] : c.expected) {
      // With 600 waves the 60 percent share has a standard deviation of 2 points, so 6 points
      // leave three deviations of room.
      EXPECT_NEAR(counts[size] * 100.0 / waves, share, 6.0) << "waves of " << size;
    }
    EXPECT_EQ(Battle().monsID.size(), adventure->_monsterList.size());
    // GoogleTest calls TearDown again after the test body, so it has to tolerate a second call
    // after the last case.
    TearDown();
  }
}

TEST_F(BattleLoop, SpecialStageBringsItsMvpAfterBossApearPlusOneWavesThenEveryBossApearWaves) {
  BattleSave battle;
  battle.StageLevel = 25;
  // A leftover count that is not zero makes the reset by ChangeStage visible.
  battle.BossAppear = 4;
  StoreBattle(battle);
  StartGame();
  Battle().ID = 5;
  adventure->ChangeStage(DataTableManager::GetStageData(5));
  EXPECT_EQ(Battle().BossAppear, 0);

  std::vector<uint16_t> waves;
  for (int i = 0; i < 5; ++i) {
    // The id is noted before the kill, because KillField moves on to the next wave. An empty field
    // would make at(0) throw.
    waves.push_back(LivingIds().at(0));
    KillField();
  }
  // 302 is the MVP: it comes as the third wave, then as every second one.
  EXPECT_EQ(waves, (std::vector<uint16_t>{301, 301, 302, 301, 302}));
  EXPECT_EQ(Battle().StageLevel, 25);  // special stages never raise the tower level
  EXPECT_EQ(Save().Record_MvpKill, 2);
  EXPECT_EQ(adventure->waveText, "Wave:1");

  // Two MVP kills make two rewards due; a third tap pays nothing.
  int64_t before = Save().Money;
  // The tap opens the reward panel and pays the first of the two rewards at once.
  ASSERT_TRUE(driver.Tap("UI Root/UI_Adventure/BossAppear/MvpEff"));
  EXPECT_FALSE(driver.FindNode("UI Root/UI_Adventure/BossAppear/MvpEff")->ActiveSelf());
  EXPECT_EQ(Save().Money - before, 30314);  // pow(25 div 10, 1.6) x 10000
  EXPECT_EQ(bag->GetItemTotalyAmount(502, false), 1);
  EXPECT_EQ(bag->GetItemTotalyAmount(503, false), 1);
  EXPECT_EQ(driver.LabelText("UI Root/UI_Adventure/MvpReward/Money/Name"), "30,314 z");
  // The effect is hidden by now, so the handler is called directly: the first call pays the second
  // reward, the next finds none due.
  engine::UiHandlers::Invoke("UI_Adventure.GetMvpReward", adventure->GetNode());
  engine::UiHandlers::Invoke("UI_Adventure.GetMvpReward", adventure->GetNode());
  EXPECT_EQ(Save().Money - before, 2 * 30314);
  // Two rewards of two items make four. The sum is compared, so the test does not depend on how
  // the second reward splits between the two ids.
  EXPECT_EQ(bag->GetItemTotalyAmount(502, false) + bag->GetItemTotalyAmount(503, false), 4);
  ASSERT_TRUE(driver.Tap("UI Root/UI_Adventure/MvpReward/Close"));
  EXPECT_FALSE(driver.FindNode("UI Root/UI_Adventure/MvpReward")->ActiveSelf());
}

TEST_F(BattleLoop, AttackAllHitsEveryMonsterAndPaysPerMonster) {
  BattleSave battle;
  // The level must be 30 or more: below that a wave holds one monster, and the loop waiting for
  // three would never end.
  battle.StageLevel = 41;
  StoreBattle(battle);
  StartGame();
  while (adventure->_monsterList.size() < 3) adventure->CreateMonster();
  game->playerUnit.Buff_AttackAll = true;
  int64_t before = Save().Money;
  driver.TapAt(OpenField());
  // One tap counts as three clicks, one for each monster hit.
  EXPECT_EQ(Save().Record_TotalyClick, 3);
  // This exact sum needs all three monsters to survive the tap, since a kill would add its coins.
  EXPECT_EQ(Save().Money - before, 3 * adventure->ClickMoney);
  for (const MonsterInst* m : adventure->_monsterList) EXPECT_LT(m->NowHp, m->MaxHp);
}

TEST_F(BattleLoop, TheFieldComesBackAfterARestartWithoutTheDyingMonster) {
  BattleSave battle;
  battle.StageLevel = 41;
  StoreBattle(battle);
  StartGame();
  while (adventure->_monsterList.size() < 3) adventure->CreateMonster();
  auto field = adventure->_monsterList;
  // Leaves exactly 5 hit points, a value that can be recognised after the restart.
  field[1]->HitValue(DmgUnit(field[1]->NowHp - 5, false));
  field[2]->HitValue(DmgUnit(std::numeric_limits<int64_t>::max(), false));
  ASSERT_FALSE(field[2]->IsAlive);
  struct Saved {
    uint16_t id;
    engine::Vec3 pos;
    int64_t hp;
  };
  std::vector<Saved> kept;
  // Values are copied, not pointers, because the monsters do not outlive the TearDown below.
  for (int i = 0; i < 2; ++i) kept.push_back({field[i]->ID, field[i]->GetNode()->WorldPosition(), field[i]->NowHp});
  // Taken after the kill, so a restart that counted or paid for the dying monster again would show
  // up in the comparisons at the end.
  int32_t kills = Save().Record_TotalyKill;
  int64_t money = Save().Money;
  game->ShowUISingle(UIMember::UI_Main);  // leaving writes the field and the save

  // The save text is carried across by hand: read before the world is reset, and put back before
  // StartGame loads it.
  std::string stored = engine::Prefs::GetString(SaveLoadData::SAVE_NAME_J);
  ASSERT_FALSE(stored.empty());
  TearDown();
  ResetWorld();
  engine::Prefs::SetString(SaveLoadData::SAVE_NAME_J, stored);
  StartGame();
  ASSERT_EQ(adventure->_monsterList.size(), 2u);
  for (size_t i = 0; i < kept.size(); ++i) {
    const MonsterInst* m = adventure->_monsterList[i];
    EXPECT_EQ(m->ID, kept[i].id);
    EXPECT_NEAR(m->GetNode()->WorldPosition().x, kept[i].pos.x, 1e-5);
    EXPECT_NEAR(m->GetNode()->WorldPosition().y, kept[i].pos.y, 1e-5);
    // Saved hit points are capped at the maximum of the rebuilt monster.
    EXPECT_EQ(m->NowHp, std::min(kept[i].hp, m->MaxHp));
  }
  EXPECT_EQ(adventure->_monsterList[1]->NowHp, 5);
  EXPECT_EQ(Save().Record_TotalyKill, kills);
  EXPECT_EQ(Save().Money, money);
}

TEST_F(BattleLoop, ASavedFieldWithArraysOfDifferentLengthsIsCutToTheShortest) {
  BattleSave battle;
  // The lengths are 3, 2, 3 and 2, so two monsters can be rebuilt and the third id is dropped.
  battle.monsID = {101, 101, 101};
  battle.monsHp = {3, 4};
  battle.posX = {0.1f, 0.2f, 0.3f};
  battle.posY = {-0.5f, -0.5f};
  StoreBattle(battle);
  // The capture has to exist before StartGame, since loading the field is the step that could log.
  engine::LogCapture log;
  StartGame();
  EXPECT_EQ(adventure->_monsterList.size(), 2u);
  EXPECT_EQ(adventure->_monsterList[0]->NowHp, 3);
  EXPECT_EQ(adventure->_monsterList[1]->NowHp, 4);
  EXPECT_EQ(log.Count(engine::LogKind::Error), 0);
}

TEST_F(BattleLoop, BadTableDataIsLoggedAndSurvived) {
  // The tables are replaced before StartGame. What remains is one normal monster of race 12, one
  // reward row and a weapon of type 9, each used by a check below.
  DataTableManager::Instance().LoadIntoTable(
      EnumDataTables::NpcData,
      R"([{"ID": 101, "AtlasGroup": 1, "UseAtlas": "slime", "Lv": 0, "Hp": 1, "Race": 12, "AppearRate": 1}])");
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::EffectData, R"([{"ID": 2201, "Kind": 220, "ParmA": 502, "ParmC": 5}])");
  DataTableManager::Instance().LoadIntoTable(
      EnumDataTables::ItemData,
      R"([{"ID": 502, "Kind": 5, "StackAmount": 9}, {"ID": 601, "Kind": 1, "WeaponType": 9, "StackAmount": 1}])");
  BattleSave battle;
  battle.ID = 77;  // no such stage
  StoreBattle(battle);
  engine::LogCapture log;
  StartGame();
  // An unknown stage falls back to stage 1 with a warning.
  EXPECT_EQ(Battle().ID, 1);
  EXPECT_TRUE(log.Contains(engine::LogKind::Warning, "失效的關卡:77"));
  EXPECT_TRUE(log.Contains(engine::LogKind::Warning, "race 12"));

  // A race outside 0-8 takes no race factor.
  adventure->RaceDmgEffRate.fill(100.0f);
  // With every race factor at 100, a factor wrongly taken for race 12 would push the damage far
  // above the 1 to 2 expected here.
  driver.TapAt(OpenField());
  EXPECT_GE(adventure->_monsterList.front()->MaxHp - adventure->_monsterList.front()->NowHp, 1);
  EXPECT_LE(adventure->_monsterList.front()->MaxHp - adventure->_monsterList.front()->NowHp, 2);

  // A hand weapon of an unknown type plays the first hit sound.
  ItemUnit sword = ItemManager::CreateItem(601, 1);
  // The hand slot stores just the Uid, so the sword must be in the pack for the lookup to find it.
  game->ItemPack.TryAdd(sword.Uid(), sword);
  game->saveData.playerAB.Equip_Hand = sword.Uid();
  adventure->CheckWeaponSnd();
  EXPECT_STREQ(adventure->GetWeaponSnd(), "s_001");

  // The tower's boss level with no MVP row brings a normal wave instead of a challenge.
  Battle().StageLevel = 9;
  // The level was written directly, so the monster group is fetched again by hand. The kill that
  // follows raises the tower from 9 to its boss level 10.
  adventure->GetMonsterGroup();
  KillField();
  EXPECT_FALSE(Boss().StartChallenge);
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "no MVP monster"));
  EXPECT_EQ(LivingIds(), (std::vector<uint16_t>{101}));

  // One row in the MVP reward group: one item, no second draw.
  adventure->ShowMvpEffect();
  adventure->GetMvpReward();
  EXPECT_EQ(bag->GetItemTotalyAmount(502, false), 1);
  EXPECT_FALSE(driver.FindNode("UI Root/UI_Adventure/MvpReward/Item2")->ActiveSelf());
  EXPECT_TRUE(log.Contains(engine::LogKind::Warning, "group 220 holds 1"));

  // A level with no normal monster leaves the field empty and says so.
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::NpcData, "[]");
  // The group must be fetched again after the table is emptied; otherwise CreateMonster could
  // still draw from the earlier one.
  adventure->GetMonsterGroup();
  adventure->CreateMonster();
  EXPECT_TRUE(adventure->_monsterList.empty());
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "has no normal monster"));
  // A tap on the empty field must do no harm: there is no front monster to hit.
  driver.TapAt(OpenField());
}

TEST_F(BattleLoop, TheSameSeedPlaysTheSameBattle) {
  int32_t reached = 0;
  auto run = [this, &reached] {
    ResetWorld(99);
    BattleSave battle;
    battle.StageLevel = 28;
    StoreBattle(battle);
    StartGame();
    Save().playerAB.Lv = 99;
    // The hero level was written straight into the save, so the battle values have to be worked
    // out again before the first tap.
    adventure->CheckBattleStatus();
    for (int second = 0; second < 120; ++second) {
      driver.TapAt(OpenField());
      StepSeconds(1.0f);
    }
    // The whole save is compared as text, so a difference in any stored field fails the test. It
    // is taken before TearDown ends the world.
    std::string save = engine::ToJson(game->saveData);
    reached = Battle().StageLevel;
    TearDown();
    return save;
  };
  std::string first = run();
  std::string second = run();
  EXPECT_EQ(first, second);
  // Guards against an empty comparison: two runs that never left level 28 would match as well.
  EXPECT_GT(reached, 30) << "the run climbs past the boss of level 30";
}

TEST_F(BattleLoop, TheIdleLoopSkipsMissingFramesAndFitsTheHitBox) {
  StartGame();
  MonsterInst* m = adventure->_monsterList.front();
  // Frame 02 is missing for this monster; the loop goes on to 03 instead of stopping at the gap.
  EXPECT_EQ(m->anim->IdleCollection, (std::vector<std::string>{"slime_idle_01", "slime_idle_03"}));
  driver.Step(1);
  EXPECT_EQ(m->sprite->SpriteName(), "slime_idle_01");
  // A quarter of a second is enough for the next frame, which is 03 because the missing one takes
  // no time.
  StepSeconds(0.25f);
  EXPECT_EQ(m->sprite->SpriteName(), "slime_idle_03");
  EXPECT_FLOAT_EQ(m->_collider->Center().y, 110.0f);
  EXPECT_FLOAT_EQ(m->_collider->BoxSize().x, 220.0f);
}

}  // namespace
}  // namespace battle::test
