// The HUD's function buttons, their progress rules, the radial menu and its fan positions.
#include <cmath>
#include <string>
#include <vector>

#include "engine/Collider.h"
#include "forge/ItemManager.h"
#include "tests/presentation/HudWorld.h"

namespace {

using HudFunctions = hud::test::HudWorld;

// This path is relative to the HUD root, which At() puts in front. The forge button F3 sits
// directly under Menus, beside the grid, so it can't be reached through this prefix.
constexpr const char* kFan = "MenuFunction/Menus/Grid/";

// Opens the radial menu with the main button and lets the buttons reach their places.
void OpenMenu(engine::UiDriver& driver) {
  // ASSERT_TRUE in a void helper returns only from the helper, so a failed tap is recorded while
  // the calling test goes on.
  ASSERT_TRUE(driver.Tap("UI Root/UI_Functions/MenuFunction/MainBt"));
  driver.Step(30);
}

// Angles are measured from straight up, hence sine for x and cosine for y: with a radius of 500,
// -90 degrees is (-500, 0) and 0 degrees is (0, 500). The gap is 180 / (count - 1), so seven
// buttons stand 30 degrees apart. A single button has no gap to divide by and is its own case.
TEST_F(HudFunctions, FanPlacesButtonsOnAHalfCircleFromLeftToRightAndOneButtonStraightAbove) {
  const struct {
    int count;
    std::vector<float> degrees;
  } cases[] = {{1, {0}}, {2, {-90, 90}}, {3, {-90, 0, 90}}, {7, {-90, -60, -30, 0, 30, 60, 90}}};
  for (const auto& c : cases) {
    std::vector<engine::Vec3> places = FunctionPanel::GetMenuItemPosition(c.count, 500.0f);
    // The loop indexes degrees by the size of places, so a wrong size has to stop the test before
    // the loop reads past the end.
    ASSERT_EQ(places.size(), c.degrees.size()) << c.count;
    for (size_t i = 0; i < places.size(); ++i) {
      float radians = c.degrees[i] * 3.14159265f / 180.0f;
      EXPECT_NEAR(places[i].x, std::sin(radians) * 500.0f, 1e-3f) << c.count << " #" << i;
      EXPECT_NEAR(places[i].y, std::cos(radians) * 500.0f, 1e-3f) << c.count << " #" << i;
      EXPECT_EQ(places[i].z, 0.0f);
    }
  }
  // Zero and negative counts both give an empty list.
  EXPECT_TRUE(FunctionPanel::GetMenuItemPosition(0, 500.0f).empty());
  EXPECT_TRUE(FunctionPanel::GetMenuItemPosition(-4, 500.0f).empty());
}

// The rows take each limit from both sides: F2 needs a record above 8, F4 above 12 and F7 above
// 30, while F8 needs a donation value above 1. F6, F9 and F10 show even with both at 0. All rows
// share one game, so each sets both values and nothing carries over from the row before.
TEST_F(HudFunctions, ConditionalButtonsFollowTheTowerRecordAndTheDonationLevel) {
  StartGame();
  const struct {
    const char* button;
    int32_t record;
    int32_t donation;
    bool shown;
  } cases[] = {{"F2", 8, 0, false},  {"F2", 9, 0, true},   {"F4", 12, 0, false}, {"F4", 13, 0, true},
               {"F7", 30, 0, false}, {"F7", 31, 0, true},  {"F8", 0, 1, false},  {"F8", 0, 2, true},
               {"F6", 0, 0, true},   {"F9", 0, 0, true},   {"F10", 0, 0, true}};
  for (const auto& c : cases) {
    game->saveData.Record_StageLevel = c.record;
    game->GetEffValue(10009).Value = c.donation;
    // The values are written directly into the game, so the buttons have to be judged again by an
    // explicit call.
    hud->CheckBtActive();
    // ActiveSelf reads the button's own flag, so the result doesn't depend on whether the menu
    // above it is open.
    EXPECT_EQ(driver.FindNode(At(std::string(kFan) + c.button))->ActiveSelf(), c.shown)
        << c.button << " record " << c.record << " donation " << c.donation;
  }
  // A record of 9 passes only the F2 limit. The order of curFunbts is checked as well as its
  // content.
  game->saveData.Record_StageLevel = 9;
  game->GetEffValue(10009).Value = 0;
  hud->CheckBtActive();
  std::vector<std::string> shown;
  for (engine::Node* bt : hud->curFunbts) shown.push_back(bt->Name());
  EXPECT_EQ(shown, (std::vector<std::string>{"F2", "F6", "F9", "F10"}));
  EXPECT_EQ(Label(std::string(kFan) + "F2/Text"), "Market");
  EXPECT_EQ(Label("MenuFunction/Menus/F3/Text"), "Forge");
}

TEST_F(HudFunctions, MainButtonOpensTheFanAndTheMaskClosesItOnceTheButtonsHaveMoved) {
  StartGame();
  auto* mask = driver.FindNode(At("MenuFunction/Menus/Mask"))->GetComponent<engine::Collider>();
  ASSERT_TRUE(driver.Tap(At("MenuFunction/MainBt")));
  EXPECT_TRUE(Shown("MenuFunction/Menus"));
  EXPECT_FALSE(Shown("MenuFunction/Menus2"));
  EXPECT_EQ(Label("MenuFunction/MainBt/Text"), "Close");
  EXPECT_FALSE(mask->Enabled()) << "taps on the mask wait for the buttons";
  EXPECT_EQ(Played("s_007"), 1);

  driver.Step(30);
  EXPECT_TRUE(mask->Enabled());
  const engine::Vec3 home = driver.FindNode(At("MenuFunction/MainBt"))->LocalPosition();
  // The default save meets none of the conditions, so the fan holds three buttons, at x offsets
  // -500, 0 and 500 from the main button, with the middle one 500 above it.
  std::vector<engine::Vec3> places = FunctionPanel::GetMenuItemPosition(3, 500.0f);
  const char* fan[] = {"F6", "F9", "F10"};
  for (int i = 0; i < 3; ++i) {
    engine::Vec3 at = driver.FindNode(At(std::string(kFan) + fan[i]))->LocalPosition();
    EXPECT_NEAR(at.x, home.x + places[i].x, 1e-2f) << fan[i];
    EXPECT_NEAR(at.y, home.y + places[i].y, 1e-2f) << fan[i];
  }

  hud->MainBtClick(true);
  EXPECT_TRUE(Shown("MenuFunction/Menus")) << "forcing open reopens an open menu";
  // The mask takes taps only when the buttons are at rest, so the reopened fan gets its frames
  // before the next tap.
  driver.Step(30);

  // The mask covers the screen; a tap away from the fan lands on it.
  driver.TapAt({1500, 540});
  EXPECT_TRUE(Shown("MenuFunction/Menus")) << "the menu hides once the buttons are back";
  EXPECT_TRUE(Shown("MenuFunction/Menus2"));
  EXPECT_EQ(Label("MenuFunction/MainBt/Text"), "Menu");
  driver.Step(30);
  EXPECT_FALSE(Shown("MenuFunction/Menus"));
  EXPECT_TRUE(mask->Enabled());
}

TEST_F(HudFunctions, EachButtonOpensItsScreenAfterTheClickSoundAndWritesTheSave) {
  PlayerSaveData save;
  // A record of 40 and a donation value of 2 pass every limit, so all the conditional buttons can
  // be tapped. The save must be stored before StartGame, which reads it.
  save.Record_StageLevel = 40;
  save.EffValues = {EffectValueSave(10009, 2)};
  StoreSave(save);
  StartGame();
  const struct {
    const char* path;
    std::vector<std::string> calls;
  } cases[] = {
      {"MenuFunction/Menus/Grid/F2", {"UI_Market.Show"}},
      {"MenuFunction/Menus/Grid/F4", {"UI_Guild.Enter"}},
      {"MenuFunction/Menus/Grid/F7", {"IllustrationManager.Show"}},
      {"MenuFunction/Menus/Grid/F8", {"UI_Guild.ClickRankBoard"}},
      {"MenuFunction/Menus/Grid/F9", {"SettingManager.Show"}},
      {"MenuFunction/Menus/Grid/F10", {"UI_Map.Show"}},
      {"MenuFunction/Menus2/F11", {"PetManager.ShowPetItem"}},
      {"F13", {"PostLogManager.Show"}},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    // The menu's state carries over from the previous row, so each row first brings up the group
    // its button sits in. Menus2 comes back when the fan closes.
    if (path.starts_with("MenuFunction/Menus/") && !Shown("MenuFunction/Menus")) OpenMenu(driver);
    if (path.starts_with("MenuFunction/Menus2/") && !Shown("MenuFunction/Menus2")) {
      hud->MainBtClick(false);
      driver.Step(30);
    }
    Pending::KeepJournal(true);
    const int clicks = Played("s_101");
    // The sum differs in each row because every tap adds one click sound: 100, then 101, and so
    // on. A match in the store therefore proves that this tap wrote the save, not an earlier one.
    game->saveData.Money = clicks + 100;
    ASSERT_TRUE(driver.Tap(At(path))) << path;
    for (const std::string& call : c.calls) EXPECT_EQ(Journaled(call), 1) << path << " -> " << call;
    EXPECT_EQ(Played("s_101"), clicks + 1) << path;
    EXPECT_EQ(Stored().Money, clicks + 100) << path;
    EXPECT_FALSE(Shown("Status/BossHp")) << path;
    driver.Step(30);
  }
  // This check relies on the F13 row staying last in the table.
  EXPECT_FALSE(Shown("MenuFunction/Menus2/Quick")) << "the post log hides the quick-item bar";
}

TEST_F(HudFunctions, ForgeButtonClosesTheMenuIntoTheMainScreenAndAbilityButtonCoversTheHud) {
  StartGame();
  OpenMenu(driver);
  ASSERT_TRUE(driver.Tap(At("MenuFunction/Menus/F3")));
  EXPECT_EQ(game->CurrentUI, UIMember::UI_Main);
  EXPECT_EQ(Label("MenuFunction/MainBt/Text"), "Menu");
  // The label changes at once, but Menus stays up until the buttons have moved back.
  driver.Step(30);
  EXPECT_FALSE(Shown("MenuFunction/Menus"));

  ASSERT_TRUE(driver.Tap(At("MenuFunction/Menus2/F5")));
  EXPECT_FALSE(hud->IsActive());
  EXPECT_TRUE(driver.FindNode("UI Root/UI_Common/StatusPanel")->ActiveInHierarchy());
  UI_Common::Inst->ClosePlayerStatus();
  EXPECT_TRUE(hud->IsActive());
}

TEST_F(HudFunctions, BagButtonHidesTheHudUntilTheBagCloses) {
  StartGame();
  OpenMenu(driver);
  ASSERT_TRUE(driver.Tap(At(std::string(kFan) + "F6")));
  EXPECT_FALSE(hud->IsActive());
  ASSERT_TRUE(ItemManager::Inst->IsItemOpen());
  EXPECT_TRUE(ItemManager::Inst->showEquipFlag);
  // Closing the bag is what brings the HUD back; the test never shows it itself.
  ItemManager::Inst->CloseItem();
  EXPECT_TRUE(hud->IsActive());
  EXPECT_FALSE(ItemManager::Inst->IsItemOpen());
}

TEST_F(HudFunctions, BattleButtonReturnsToTheAdventureWithTheStageTitle) {
  StartGame();
  // StartGame ends in the adventure, where the button would take the quiet path of the second tap
  // below. Moving to the main screen first makes the tap a real change of screen.
  game->ShowUISingle(UIMember::UI_Main);
  engine::LogCapture log;
  ASSERT_TRUE(driver.Tap(At("MenuFunction/Menus2/F1")));
  EXPECT_EQ(game->CurrentUI, UIMember::UI_Adventure);
  EXPECT_TRUE(log.Contains(engine::LogKind::Info, "Click Battle"));
  EXPECT_TRUE(Shown("StageTitle"));
  EXPECT_EQ(Label("StageTitle/Text"), "Infinity Tower");

  // A new capture is needed because the first one already holds the line from the first tap.
  engine::LogCapture again;
  ASSERT_TRUE(driver.Tap(At("MenuFunction/Menus2/F1")));
  EXPECT_FALSE(again.Contains(engine::LogKind::Info, "Click Battle")) << "already in the adventure";
  EXPECT_TRUE(Shown("StageTitle"));
}

}  // namespace
