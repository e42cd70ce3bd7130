// The HUD's quick-item bar: using dishes from the bag, the confirm question, the battle-only effects and
// slots emptied on screen and in the save.
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "forge/ItemManager.h"
#include "presentation/QuickItems.h"
#include "tests/presentation/HudWorld.h"

namespace {

// The tests below share one pattern: a save and a bag are set up, a slot is tapped through the
// driver, and the result is read back from the bag, the slot widgets, the messages and the save.
// The three ids differ in how a tap ends: a stew is used up, a smoke bomb is refused on the hub
// screen but used in the adventure, and ore is no consumable, so tapping it empties the slot.
constexpr uint16_t kStew = 4101;
constexpr uint16_t kSmokeBomb = 4102;
constexpr uint16_t kOre = 4103;

class QuickBar : public hud::test::HudWorld {
 protected:
  // Starts the game, puts the given stacks into the bag and these ids into the slots, as the bag's quick action does.
  void StartWith(std::vector<uint16_t> slots, std::vector<std::pair<uint16_t, uint16_t>> stacks, bool ask = false) {
    // The ask flag has to be in the store before the game starts. The stacks then go in ahead of
    // the slots, because a refresh empties a slot whose dish is not in the bag.
    PlayerSaveData save;
    save.UseItemAsk = ask;
    StoreSave(save);
    StartGame();
    for (auto [id, amount] : stacks) ItemManager::Inst->AddItem(ItemManager::CreateItem(id, amount));
    game->saveData.QuickItems = std::move(slots);
    hud->RefreshQuickItems();
  }
  QuickItems& SlotAt(int i) { return *hud->_QuickItems.at(static_cast<size_t>(i)); }
  int Held(uint16_t id) const { return ItemManager::Inst->GetItemTotalyAmount(id, false); }
  // Taps a slot where the player sees it (its path below the scene root).
  bool Tap(int i) {
    engine::Node* slot = SlotAt(i).GetNode();
    // A hidden slot yields false, so the caller's ASSERT_TRUE stops the test instead of tapping
    // whatever lies at that point.
    if (!slot->ActiveInHierarchy()) return false;
    driver.TapAt(driver.ScreenPointOf(*slot));
    return true;
  }
};

TEST_F(QuickBar, BarHasOneSlotPerSavedIdAndShowsTheHeldAmounts) {
  StartWith({kStew, 0, kOre, 0}, {{kStew, 3}, {kOre, 7}});
  ASSERT_EQ(hud->_QuickItems.size(), 4u);
  EXPECT_EQ(SlotAt(0)._amount->Text(), "3");
  EXPECT_EQ(SlotAt(0)._pic->SpriteName(), "i_4101");
  // Id 0 marks an empty slot, which shows no amount at all rather than "0".
  EXPECT_EQ(SlotAt(1)._amount->Text(), "");
  EXPECT_EQ(SlotAt(2)._amount->Text(), "7");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SlotAt(i).index, i);
}

TEST_F(QuickBar, UsingTheLastDishEmptiesTheSlotOnScreenAndInTheStoredSave) {
  StartWith({0, kStew, 0, 0}, {{kStew, 2}});
  Pending::KeepJournal(true);
  ASSERT_TRUE(Tap(1));
  EXPECT_EQ(Held(kStew), 1);
  EXPECT_EQ(SlotAt(1)._amount->Text(), "1");
  EXPECT_EQ(Toast(), "Used Stew");
  EXPECT_EQ(Played("s_007"), 1);
  EXPECT_EQ(Journaled("BuffManager.AddBuff"), 1);
  // With one of the two dishes left, the stored slot must keep its id; it turns to 0 on the second
  // use.
  EXPECT_EQ(Stored().QuickItems, (std::vector<uint16_t>{0, kStew, 0, 0}));

  ASSERT_TRUE(Tap(1));
  EXPECT_EQ(Held(kStew), 0);
  EXPECT_EQ(SlotAt(1).ID, 0);
  EXPECT_EQ(SlotAt(1)._amount->Text(), "");
  EXPECT_EQ(SlotAt(1)._pic->SpriteName(), "");
  EXPECT_EQ(Stored().QuickItems, (std::vector<uint16_t>{0, 0, 0, 0}));

  ASSERT_TRUE(Tap(1));
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_Common/CommonHint/Outline/Text"), "The slot is empty.");
}

TEST_F(QuickBar, AskingFirstUsesTheDishOnlyOnYes) {
  StartWith({kStew, 0, 0, 0}, {{kStew, 2}}, true);
  ASSERT_TRUE(Tap(0));
  EXPECT_EQ(driver.LabelPlainText("UI Root/UI_Common/ConfirmPanel/Text"), "Use Stew ?");
  // Opening the question must not take a dish yet, and neither must the No that follows.
  EXPECT_EQ(Held(kStew), 2);
  ASSERT_TRUE(driver.Tap("UI Root/UI_Common/ConfirmPanel/ButtonN"));
  EXPECT_EQ(Held(kStew), 2);
  ASSERT_TRUE(Tap(0));
  ASSERT_TRUE(driver.Tap("UI Root/UI_Common/ConfirmPanel/ButtonY"));
  EXPECT_EQ(Held(kStew), 1);
}

TEST_F(QuickBar, AConfirmAnsweredAfterTheStackWasUsedUpAppliesNothing) {
  StartWith({kStew, 0, 0, 0}, {{kStew, 1}}, true);
  Pending::KeepJournal(true);
  ASSERT_TRUE(Tap(0));
  // Empties the bag behind the open question, so the Yes has to look at the stock again instead of
  // relying on what was there at the tap.
  ItemManager::Inst->UseItemTotaly(kStew, 1, false);
  ASSERT_TRUE(driver.Tap("UI Root/UI_Common/ConfirmPanel/ButtonY"));
  EXPECT_EQ(Journaled("BuffManager.AddBuff"), 0);
  EXPECT_EQ(SlotAt(0).ID, 0);
  EXPECT_EQ(game->saveData.QuickItems[0], 0);
}

TEST_F(QuickBar, BattleFieldEffectsAreRefusedOutsideTheAdventure) {
  StartWith({kSmokeBomb, 0, 0, 0}, {{kSmokeBomb, 2}});
  game->ShowUISingle(UIMember::UI_Main);
  ASSERT_TRUE(Tap(0));
  EXPECT_EQ(Toast(), "Only in battle!");
  // rfind with start 0 matches at the very beginning or not at all, so this checks that the raw
  // label text opens with the colour code.
  EXPECT_EQ(driver.LabelText("UI Root/UI_Common/FloatHint/Toast/Text").rfind("[FF0000]", 0), 0u);
  EXPECT_EQ(Held(kSmokeBomb), 2);

  game->ShowUISingle(UIMember::UI_Adventure);
  ASSERT_TRUE(Tap(0));
  EXPECT_EQ(Held(kSmokeBomb), 1);
}

TEST_F(QuickBar, SlotsThatCannotBeUsedAreEmptiedInTheSaveToo) {
  StartWith({kOre, kStew, 999, 0}, {{kOre, 4}});
  EXPECT_EQ(SlotAt(1).ID, 0) << "a dish no longer in the bag";
  EXPECT_EQ(SlotAt(2).ID, 0) << "an id without a table row";
  // Ore stays for now because four are held; the refresh looks at the stock and the table row, and
  // the tap below finds that it cannot be used.
  EXPECT_EQ(game->saveData.QuickItems, (std::vector<uint16_t>{kOre, 0, 0, 0}));

  ASSERT_TRUE(Tap(0));
  EXPECT_EQ(Held(kOre), 4) << "ore is no consumable";
  EXPECT_EQ(SlotAt(0).ID, 0);
  EXPECT_EQ(Stored().QuickItems, (std::vector<uint16_t>{0, 0, 0, 0}));
  hud->RefreshQuickItems();
  EXPECT_EQ(SlotAt(0).ID, 0) << "the refresh must not bring the ore back";
}

}  // namespace
