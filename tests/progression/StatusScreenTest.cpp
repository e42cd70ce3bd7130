// The hero status screen through the UI driver: buying an attack level, the worn weapon, the character arrows,
// the screen it returns to and the play records.
#include <gtest/gtest.h>

#include "engine/Label.h"
#include "progression/AbilityItem.h"
#include "progression/CommonAbility.h"
#include "progression/StatusManager.h"
#include "tests/presentation/MainScreenWorld.h"

namespace main_test {
namespace {

// Drives the hero status screen by taps on its node paths and compares what it shows with the
// game's state. Tests prepare the save, the worn weapon or the character list directly, then open
// the screen through UI_Common or redraw it with Enter. Results are checked on both sides: labels
// and visible nodes on the screen, and money, levels, character id or current panel in the game.
// The last test covers the tap highlight, which this screen shares with the common ability panel.
constexpr const char* kStatus = "UI Root/UI_Common/StatusPanel";

class StatusScreen : public MainScreenWorld {
 protected:
  StatusManager& Screen() const { return *StatusManager::Inst; }
  // Takes a path below the status panel. The text keeps its markup codes, which lets a test look
  // for a colour code such as [00FF00].
  std::string Label(const std::string& path) const { return driver.LabelText(std::string(kStatus) + "/" + path); }
  // Opens the screen as the HUD's status button (false) or ability function (true) does.
  void Open(bool showAb) {
    UI_Common::Inst->ShowPlayerStatus(showAb);
    driver.Step(30);
  }
};

TEST_F(StatusScreen, BuyingAnAttackLevelPaysRaisesTheAttackAndRedrawsTheScreen) {
  game->saveData.Money = 100;
  game->saveData.playerAB.Lv = 50;
  // Taken before the purchase, as the attack is computed from levels that the tap changes.
  int64_t attackBefore = game->playerUnit.GetAttack();
  // Gives the screen a main panel to return to when it is closed.
  game->ShowUISingle(UIMember::UI_Main);
  Open(true);
  ASSERT_EQ(Screen().ailityItems.size(), 5u);
  // The row's place in the list is confirmed by its id, so a reordered list fails here and not in
  // the price checks.
  AbilityItem& attack = *Screen().ailityItems[1];
  EXPECT_EQ(attack.edata.ID, 10002);
  EXPECT_EQ(Label("Main/Money"), "100 z");

  // The step from attack level 1 to 2 costs 10, so 100 becomes 90.
  driver.TapAt(driver.ScreenPointOf(*attack.GetNode()));
  EXPECT_EQ(game->saveData.playerAB.DmgLevel, 2);
  EXPECT_EQ(game->saveData.Money, 90);
  EXPECT_GT(game->playerUnit.GetAttack(), attackBefore);
  EXPECT_EQ(Label("Main/Money"), "90 z");
  // The space and colour code after the number anchor its end, so a longer number that merely
  // starts with the same digits does not match.
  EXPECT_NE(Label("Main/Pinfo/StatusText/StatusValue").find(std::to_string(game->playerUnit.GetAttack()) + " [00FF00]"),
            std::string::npos);
  EXPECT_EQ(Toast(), "Attack Up ! !");
  EXPECT_EQ(Sounds().back(), "money2");
  EXPECT_EQ(Screen().ClickLight->Parent(), attack.GetNode());

  ASSERT_TRUE(driver.Tap(std::string(kStatus) + "/Close"));
  EXPECT_FALSE(Shown(kStatus));
  EXPECT_EQ(game->CurrentUI, UIMember::UI_Main);
  EXPECT_NE(SavedJson().find("\"DmgLevel\":2"), std::string::npos);
  engine::Node* strip = driver.FindNode("UI Root/UI_Functions/Status/Money");
  // The money strip is compared only if the node exists and carries a label; otherwise this check
  // is skipped.
  if (strip != nullptr && strip->GetComponent<engine::Label>() != nullptr) {
    EXPECT_NE(strip->GetComponent<engine::Label>()->PlainText().find("90"), std::string::npos);
  }
}

TEST_F(StatusScreen, TheWeaponSlotOpensTheWeaponPageAndShowsTheNewlyWornWeaponAfterwards) {
  uint64_t sword = Put(kSword);
  uint64_t axe = Put(kAxe);
  game->playerUnit.SetEquip(sword);
  Open(false);
  EXPECT_EQ(Label("Main/Pinfo/Equip/1/Text"), game->ItemPack.Find(sword)->Name());
  EXPECT_EQ(Label("Main/Pinfo/Equip/2/Text"), "Empty");

  ASSERT_TRUE(driver.Tap(std::string(kStatus) + "/Main/Pinfo/Equip/1"));
  ASSERT_TRUE(ItemManager::Inst->IsItemOpen());
  EXPECT_EQ(ItemManager::Inst->LastPage, ItemPage::Weapon);
  // The picker takes the place of the hero's details, which stay hidden until it closes.
  EXPECT_FALSE(Shown(std::string(kStatus) + "/Main/Pinfo"));
  // The item detail wears the tapped stack; the picker's close brings the screen back.
  game->playerUnit.SetEquip(axe);
  ItemManager::Inst->CloseItem();
  EXPECT_TRUE(Shown(std::string(kStatus) + "/Main/Pinfo"));
  // No Enter is called in between, so closing the picker must itself redraw the slot.
  EXPECT_EQ(Label("Main/Pinfo/Equip/1/Text"), game->ItemPack.Find(axe)->Name());
}

TEST_F(StatusScreen, ArrowsWalkTheOwnedCharactersAndHideAtEitherEnd) {
  // The ids have gaps on purpose: the arrows move by position in the list, so the right arrow goes
  // from 1 to 3 and not to 2.
  game->CharacterList = {1, 3, 5};
  game->saveData.playerAB.CharacterID = 1;
  Open(false);
  EXPECT_FALSE(Shown(std::string(kStatus) + "/Main/Evagroup/ArrowL"));
  ASSERT_TRUE(Shown(std::string(kStatus) + "/Main/Evagroup/ArrowR"));
  ASSERT_TRUE(driver.Tap(std::string(kStatus) + "/Main/Evagroup/ArrowR"));
  EXPECT_EQ(game->saveData.playerAB.CharacterID, 3);
  // The picture's height offset depends on the character; 280 belongs to character 3.
  EXPECT_EQ(driver.FindNode(std::string(kStatus) + "/Main/Character")->LocalPosition().y, 280.0f);
  ASSERT_TRUE(driver.Tap(std::string(kStatus) + "/Main/Evagroup/ArrowR"));
  EXPECT_EQ(game->saveData.playerAB.CharacterID, 5);
  EXPECT_FALSE(Shown(std::string(kStatus) + "/Main/Evagroup/ArrowR"));
  ASSERT_TRUE(driver.Tap(std::string(kStatus) + "/Main/Evagroup/ArrowL"));
  EXPECT_EQ(game->saveData.playerAB.CharacterID, 3);

  game->CharacterList = {2};
  game->saveData.playerAB.CharacterID = 2;
  // The list and id were changed directly, so the screen is redrawn. A single character is both
  // first and last, which hides both arrows.
  Screen().Enter(false);
  EXPECT_FALSE(Shown(std::string(kStatus) + "/Main/Evagroup/ArrowL"));
  EXPECT_FALSE(Shown(std::string(kStatus) + "/Main/Evagroup/ArrowR"));
  // A character id from a damaged save has no picture offset; the screen still opens.
  game->saveData.playerAB.CharacterID = 40;
  Screen().Enter(false);
  EXPECT_EQ(driver.FindNode(std::string(kStatus) + "/Main/Character")->LocalPosition().y, 0.0f);
}

TEST_F(StatusScreen, ClosingReturnsToTheLastMainPanelEvenAfterAnOpeningOverNone) {
  game->ShowUISingle(UIMember::UI_Main);
  Open(false);
  // Opening the screen clears the current panel, so the one to return to has to be remembered by
  // then.
  EXPECT_EQ(game->CurrentUI, UIMember::None);
  Screen().Enter(false);  // a redraw while open finds no current panel and keeps the one it had
  UI_Common::Inst->ClosePlayerStatus();
  EXPECT_EQ(game->CurrentUI, UIMember::UI_Main);
  EXPECT_TRUE(Shown("UI Root/UI_Main"));
  EXPECT_EQ(Sounds().back(), "s_101");
}

TEST_F(StatusScreen, TheAbilityViewFoldsOnceAndStaysFolded) {
  Open(true);
  EXPECT_FALSE(Shown(std::string(kStatus) + "/Main/Pinfo/Equip"));
  EXPECT_FALSE(Shown(std::string(kStatus) + "/Main/Evagroup"));
  // Asking for the ability view again, through Enter and then OpenAbility, must leave it folded;
  // ShowAbility below brings the details back.
  Screen().Enter(true);
  Screen().OpenAbility();
  EXPECT_FALSE(Shown(std::string(kStatus) + "/Main/Pinfo/Equip"));
  Screen().ShowAbility();
  EXPECT_TRUE(Shown(std::string(kStatus) + "/Main/Pinfo/Equip"));
  EXPECT_TRUE(Shown(std::string(kStatus) + "/Main/Evagroup"));
}

TEST_F(StatusScreen, TheRecordsPageListsThePlayRecordsWithThePlayTimeInHoursAndMinutes) {
  // Seconds are cut off, not rounded: 3725 is one hour and 125 s, which gives 2 minutes. Negative
  // times read as zero, and hours run on past a day, so 90000 gives 25.
  const struct {
    float seconds;
    const char* text;
  } times[] = {{3725.0f, "1h2m"}, {59.9f, "0h0m"}, {0.0f, "0h0m"}, {-5.0f, "0h0m"}, {90000.0f, "25h0m"}};
  for (const auto& t : times) EXPECT_EQ(StatusManager::PlayTimeText(t.seconds), t.text) << t.seconds;

  game->saveData.Record_StageLevel = 42;
  game->saveData.Record_CPS = 7;
  game->saveData.Record_Times = 3725.0f;
  game->CharacterList = {1, 2};
  Open(false);
  ASSERT_TRUE(driver.Tap(std::string(kStatus) + "/Main/RecordBt"));
  EXPECT_FALSE(Shown(std::string(kStatus) + "/Main"));
  EXPECT_EQ(Label("Record/Text"), "Records");
  // The values stand one to a line and must match the order of the page. The 2 in the eleventh
  // line is the number of owned characters, and the play time comes last.
  EXPECT_EQ(Label("Record/Value"), "42\n0\n0\n0\n0\n7/s\n0\n0\n0\n0\n2\n0\n1h2m");
  ASSERT_TRUE(driver.Tap(std::string(kStatus) + "/Record/Back"));
  EXPECT_TRUE(Shown(std::string(kStatus) + "/Main"));
}

TEST_F(StatusScreen, ATapInTheSharedPanelMovesTheHighlightThereAndItsClonesCarryNoCopy) {
  CommonAbility::Inst->Show({10006}, nullptr);
  driver.Step();
  AbilityItem& row = *CommonAbility::Inst->_items[0];
  driver.TapAt(driver.ScreenPointOf(*row.GetNode()));
  EXPECT_EQ(Screen().ClickLight->Parent(), row.GetNode());
  // The panel needs more rows while its first row holds the highlight, so a plain copy of that row
  // would bring a second highlight along.
  CommonAbility::Inst->Show({10006, 10007, 10008}, nullptr);
  driver.Step();
  // Starts at 1 because the first row may rightly hold the real highlight.
  for (size_t i = 1; i < CommonAbility::Inst->_items.size(); ++i) {
    EXPECT_EQ(CommonAbility::Inst->_items[i]->GetNode()->Find(StatusManager::kClickLightName), nullptr) << i;
  }
}

}  // namespace
}  // namespace main_test
