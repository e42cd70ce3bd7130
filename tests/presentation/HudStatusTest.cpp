// The HUD's status strip, tower level-up, reward tip, reborn stars, boss bar, money pop-up and save button.
#include <cmath>
#include <limits>

#include "adventure/UI_Adventure.h"
#include "engine/Label.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "tests/presentation/HudWorld.h"

namespace {

using HudStatus = hud::test::HudWorld;

// The save is stored before StartGame so that the strip is filled from it at start-up. The Job
// part is not a plain copy: a stored 150 reads 140.
TEST_F(HudStatus, StripShowsTheHeroAndTheSaveAndTheAttackLineShowsTheAdventuresPace) {
  PlayerSaveData save;
  save.PlayerName = "Mira";
  save.Money = 1234567;
  save.OldCoin = 12;
  save.playerAB.Lv = 5;
  save.playerAB.Job = 150;
  save.playerAB.CharacterID = 3;
  StoreSave(save);
  StartGame();

  EXPECT_EQ(Label("Status/Lv"), "Lv. 5 /Job. 140");
  EXPECT_EQ(Label("Status/Name"), "Mira");
  EXPECT_EQ(Label("Status/Money"), "1,234,567 z");
  EXPECT_EQ(Label("Status/OldCoin"), "12 x");
  EXPECT_EQ(driver.FindNode(At("Status/Ch"))->GetComponent<engine::Sprite>()->SpriteName(), "ch_3");

  // A negative sum keeps its minus sign. The strip doesn't follow the save by itself here, so
  // UpdateStates redraws it.
  game->saveData.Money = -5;
  hud->UpdateStates();
  EXPECT_EQ(Label("Status/Money"), "-5 z");

  // As a float, 1.255 lies just below its decimal value, so two decimals give 1.25 and not 1.26.
  UI_Adventure::Inst->AutoAtkSpeed = 1.255f;
  UI_Adventure::Inst->ClickMoney = 12345;
  // The argument 999 doesn't appear in the text, which is built from the adventure's interval and
  // money per hit.
  hud->SetDpsText(999);
  EXPECT_EQ(Label("Status/Dps"), "Interval 1.25s\nPer hit/12,345 z");
}

// Zero gets no sign. The smallest int64 is the hard row: its magnitude doesn't fit in an int64, so
// the digits can't be had by simply negating the value.
TEST_F(HudStatus, MoneyPopUpSignsGainsOnlyAndGroupsThousands) {
  StartGame();
  const struct {
    int64_t value;
    const char* shown;
  } cases[] = {{0, "0 z"},
               {1, "+1 z"},
               {1500, "+1,500 z"},
               {-200, "-200 z"},
               {-1234567, "-1,234,567 z"},
               {std::numeric_limits<int64_t>::max(), "+9,223,372,036,854,775,807 z"},
               {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808 z"}};
  for (const auto& c : cases) {
    hud->ShowAddMoney(c.value);
    EXPECT_EQ(Label("Status/AddMoney"), c.shown) << c.value;
    EXPECT_TRUE(Shown("Status/AddMoney"));
  }
}

// SetLevel adds its argument to the level. Going from 20 to 21 stays below the record of 50, while
// going from 599 to 600 lifts the record to 600 as well.
TEST_F(HudStatus, TowerLevelUpRaisesTheLevelAndItsRecordAndStopsAtSixHundred) {
  StartGame();
  BattleSave& bs = game->saveData.battleSave;
  bs.StageLevel = 20;
  game->saveData.Record_StageLevel = 50;
  hud->SetLevel(1);
  EXPECT_EQ(bs.StageLevel, 21);
  EXPECT_EQ(game->saveData.Record_StageLevel, 50) << "a lower level never lowers the record";
  EXPECT_EQ(Label("Status/Level"), "21");
  EXPECT_EQ(Label("Status/BossHp/wave"), "Wave:--");
  EXPECT_TRUE(Shown("Status/Level/LevelEff"));

  bs.StageLevel = 599;
  hud->SetLevel(1);
  EXPECT_EQ(bs.StageLevel, 600);
  EXPECT_EQ(game->saveData.Record_StageLevel, 600);
  EXPECT_EQ(Label("Status/Level"), "600");

  // A redraw at the cap would write 600 again and look the same, so a marker text shows whether
  // SetLevel touched the label at all.
  driver.FindNode(At("Status/Level"))->GetComponent<engine::Label>()->SetText("untouched");
  for (int step : {1, 0}) {
    hud->SetLevel(step);
    EXPECT_EQ(bs.StageLevel, 600);
    EXPECT_EQ(Label("Status/Level"), "untouched") << "step " << step;
  }
}

TEST_F(HudStatus, RewardTipShowsAboveTheRowsLevelUntilItsRewardIsTaken) {
  StartGame();
  // The reward group is cut down to one row, so no other reward can raise the tip.
  game->StageRewardGroup = {DataTableManager::GetEffDataData(21901)};
  game->saveData.battleSave.StageLevel = 49;
  // Level 50 is not yet enough; the tip comes at 51. SetLevel refreshes it without a separate call
  // to CheckSTR.
  hud->SetLevel(1);
  EXPECT_FALSE(hud->CheckSTRHasNew());
  EXPECT_FALSE(Shown("RewardTip"));

  hud->SetLevel(1);
  EXPECT_TRUE(Shown("RewardTip"));
  EXPECT_EQ(Label("RewardTip/Text"), "A stage reward is waiting!");

  // A value of 1 under the reward's own id marks it as taken. It is written directly, so CheckSTR
  // has to be called to hide the tip.
  game->GetEffValue(21901).Value = 1;
  hud->CheckSTR();
  EXPECT_FALSE(Shown("RewardTip"));
}

// Stars are only added, so the rows must run in rising order: a smaller count after a larger one
// would still find the earlier stars.
TEST_F(HudStatus, RebornStarsGrowToThirteenAndTheLabelCountsFromFourteen) {
  StartGame();
  const struct {
    int32_t reborn;
    int stars;
    const char* label;
  } cases[] = {{-3, 0, ""}, {0, 0, ""}, {2, 2, ""}, {13, 13, ""}, {14, 13, "Rebirth x14"}, {250, 13, "Rebirth x250"}};
  for (const auto& c : cases) {
    game->saveData.RebornTimes = c.reborn;
    hud->CheckStars();
    EXPECT_EQ(driver.ActiveChildren(At("Status/StarGroup")).size(), static_cast<size_t>(c.stars)) << c.reborn;
    EXPECT_EQ(Label("Status/Reborn"), c.label) << c.reborn;
  }
  game->saveData.RebornTimes = 0;
  hud->CheckStars();
  EXPECT_EQ(driver.ActiveChildren(At("Status/StarGroup")).size(), 13u) << "stars are never taken away";
}

// With a maximum of 0 a plain division would give NaN for 0/0 and infinity for 30/0, so the bar
// must be set to 0 instead. Otherwise the fill is current over maximum, as in 50 / 200 = 0.25, and
// the text shows the current points.
TEST_F(HudStatus, BossBarFillsByTheShareLeftAndStaysEmptyForAMonsterWithoutHitPoints) {
  StartGame();
  auto* slider = driver.FindNode(At("Status/BossHp"))->GetComponent<engine::Slider>();
  const struct {
    int64_t max, cur;
    float fill;
    const char* value;
  } cases[] = {{200, 50, 0.25f, "50 Hp"}, {1500000, 1500000, 1.0f, "1,500,000 Hp"}, {0, 0, 0.0f, "0 Hp"},
               {0, 30, 0.0f, "30 Hp"}};
  for (const auto& c : cases) {
    hud->SetBossHp(c.max, c.cur, "Slime");
    EXPECT_TRUE(Shown("Status/BossHp"));
    EXPECT_TRUE(std::isfinite(slider->Value()));
    EXPECT_FLOAT_EQ(slider->Value(), c.fill) << c.max << "/" << c.cur;
    EXPECT_EQ(Label("Status/BossHp/Value"), c.value);
    EXPECT_EQ(Label("Status/BossHp/Text"), "Slime");
  }
}

TEST_F(HudStatus, SaveButtonWritesEveryTimeButUploadsAtMostOnceInSixteenSeconds) {
  StartGame();
  const int before = Uploads();
  // wait counts seconds since the previous press, and uploads is the running total. The first
  // press is too early and the second, 8 seconds later, uploads, so a refused press doesn't
  // restart the wait. The last one comes 15.9 seconds after an upload and is still refused.
  const struct {
    float wait;
    int64_t money;
    int uploads;
  } presses[] = {{10, 1, 0}, {8, 2, 1}, {5, 3, 1}, {70, 4, 2}, {15.9f, 5, 2}};
  for (const auto& press : presses) {
    StepSeconds(press.wait);
    game->saveData.Money = press.money;
    ASSERT_TRUE(driver.Tap(At("SaveButton")));
    // The local write has no limit: each press stores its own sum, even when nothing is uploaded.
    EXPECT_EQ(Stored().Money, press.money);
    EXPECT_EQ(Uploads() - before, press.uploads) << "after waiting " << press.wait;
  }
  // The last press uploaded nothing, yet the player gets the same message.
  EXPECT_EQ(Toast(), "Game saved.");
  EXPECT_EQ(Label("SaveButton/Text"), "Save");
}

TEST_F(HudStatus, HidingAndShowingTheHudRefreshesTheStripOnlyWhenShown) {
  StartGame();
  EXPECT_TRUE(hud->IsActive());
  hud->ActiveFunctionPanel(false);
  EXPECT_FALSE(hud->IsActive());
  // Both values change while the HUD is hidden, so showing it again has to refresh the name and
  // the stars.
  game->saveData.PlayerName = "Renamed";
  game->saveData.RebornTimes = 3;
  hud->ActiveFunctionPanel(true);
  EXPECT_TRUE(hud->IsActive());
  EXPECT_EQ(Label("Status/Name"), "Renamed");
  EXPECT_EQ(driver.ActiveChildren(At("Status/StarGroup")).size(), 3u);
  EXPECT_EQ(Label("MenuFunction/Menus2/F1/Text"), "Battle");
}

}  // namespace
