// The bag window driven through its own template: paging, the cell pool, sorting, culling, taps and its use
// as the item picker of another screen.
#include <gtest/gtest.h>

#include "engine/FrameLoop.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Templates.h"
#include "engine/UiCamera.h"
#include "engine/UiDriver.h"
#include "forge/ItemSlot.h"
#include "tests/forge/BagWorld.h"

namespace bag_test {
namespace {

using engine::LogCapture;
using engine::LogKind;
using engine::Node;

// Wakes a real bag window in a small scene and works it as a player would, by taps and drags on
// node paths below this root, then compares labels, cells and callbacks with the stacks in the
// bag. Tests change stacks directly through the BagWorld helpers, and the window shows such a
// change only after ShowItem, Refresh or QuickRefresh. Cells come from a pool, so a cell belongs
// to a stack only through its UID and has to be looked up again after a redraw. Callbacks are set
// after ShowItem, the order a borrowing screen follows.
constexpr const char* kWindow = "UI Root/ItemManager";

// Holds the woken window and the driver that taps it. The window works on the bag of the BagWorld
// controller, so that part is set up first and torn down last.
class BagWindow : public BagWorld {
 protected:
  void SetUp() override {
    BagWorld::SetUp();
    ItemManager::Register();
    Node* root = Node::Create("UI Root", &engine::Scene::Root());
    root->SetLocalScale({engine::UiCamera::kUiRootScale, engine::UiCamera::kUiRootScale, 1});
    // As in the overlay: a hidden bare node that the window fills when it wakes.
    Node* node = Node::Create("ItemManager", root);
    node->SetActive(false);
    window = node->AddComponent<ItemManager>();
    window->Wake();
    driver.Step();
  }
  // The window goes before the controller whose bag it shows.
  void TearDown() override {
    engine::FrameLoop::ResetEngineState();
    BagWorld::TearDown();
  }

  static std::string At(const std::string& path) { return std::string(kWindow) + "/" + path; }
  Node* Find(const std::string& path) const { return driver.FindNode(At(path)); }
  // False covers both a hidden node and a path that does not exist, so a check for false means
  // most next to one that saw the same path shown.
  bool Shown(const std::string& path) const {
    Node* node = Find(path);
    return node != nullptr && node->ActiveInHierarchy();
  }

  // The uids of the shown cells, in pool order.
  std::vector<uint64_t> ShownUids() const {
    std::vector<uint64_t> uids;
    // A cell with UID 0 is empty. Culled cells keep their UID but are inactive, so they are left
    // out here while FilledCells still counts them.
    for (ItemSlot* cell : window->_ItemSlots)
      if (cell->IsActive() && cell->UID != 0) uids.push_back(cell->UID);
    return uids;
  }
  int FilledCells() const { return static_cast<int>(window->GetAllActiveSlot().size()); }
  // Returns null if no cell holds the uid. AmountText and TapCell use the result at once, so the
  // stack must be on the current page.
  ItemSlot* CellOf(uint64_t uid) const {
    for (ItemSlot* cell : window->_ItemSlots)
      if (cell->UID == uid) return cell;
    return nullptr;
  }
  std::string AmountText(uint64_t uid) const { return CellOf(uid)->Amount->Text(); }
  // The tap goes to a screen position and passes through the normal hit test, so the cell has to
  // be in view.
  void TapCell(const ItemSlot& cell) { driver.TapAt(driver.ScreenPointOf(*cell.GetNode())); }

  ItemManager* window = nullptr;
  mutable engine::UiDriver driver;
};

TEST_F(BagWindow, WakesWithEveryPartItLooksUpAndBuildsCompleteCells) {
  // The capture starts before both wakes, so a part that either one fails to find shows up as an
  // error in the count below.
  LogCapture log;
  Node* node = Node::Create("Second", driver.FindNode("UI Root"));
  node->AddComponent<ItemManager>()->Wake();
  window->Wake();  // the published window again
  Put(kSword);
  window->ShowItem(ItemPage::All);
  driver.Step();
  EXPECT_EQ(log.Count(LogKind::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
  // The window has been woken twice by now; eight buttons and not sixteen show that waking again
  // does not collect them twice.
  EXPECT_EQ(window->_FilterButtons.size(), 8u);
  EXPECT_EQ(window->_HintButtons.size(), 8u);
  for (Node* quick : window->_QuickSets) EXPECT_NE(quick, nullptr);
  EXPECT_TRUE(window->IsItemOpen());
}

TEST_F(BagWindow, PagingGrowsThePoolToTheLargestPageAndHidesTheRest) {
  for (int i = 0; i < 3; ++i) Put(kSword);
  for (int i = 0; i < 37; ++i) Put(kOre, 2);
  window->ShowItem(ItemPage::Weapon);
  // The pool grows on demand: three weapons need three cells, though the bag holds 40 stacks.
  EXPECT_EQ(window->_ItemSlots.size(), 3u);
  EXPECT_EQ(driver.LabelPlainText(At("Panel/PageTitle")), "Weapons");

  ASSERT_TRUE(driver.Tap(At("Panel/Filter/All")));
  EXPECT_EQ(window->_ItemSlots.size(), 40u);
  EXPECT_EQ(FilledCells(), 40);
  EXPECT_EQ(window->LastPage, ItemPage::All);
  EXPECT_EQ(driver.LabelPlainText(At("Panel/PageTitle")), "All items");

  ASSERT_TRUE(driver.Tap(At("Panel/Filter/Weapon")));
  // Going back to the small page keeps all 40 cells for reuse; the pool does not shrink.
  EXPECT_EQ(window->_ItemSlots.size(), 40u);
  EXPECT_EQ(ShownUids().size(), 3u);
  int hiddenEmpty = 0;
  // Unused cells must be hidden and also lose their UID, otherwise CellOf could find a stack that
  // is not on this page. 40 - 3 leaves 37.
  for (ItemSlot* cell : window->_ItemSlots) hiddenEmpty += cell->UID == 0 && !cell->IsActive();
  EXPECT_EQ(hiddenEmpty, 37);

  // A page without a button shows nothing new.
  Node* other = Node::Create("Other", driver.FindNode("UI Root"));
  window->OnPageClick(other);
  EXPECT_EQ(window->LastPage, ItemPage::Weapon);
}

TEST_F(BagWindow, SizeLabelTurnsRedOnlyPastCapacity) {
  game->saveData.B_Packs = 5;  // 45 stacks
  for (int i = 0; i < 45; ++i) Put(kSword);
  window->ShowItem(ItemPage::All);
  // LabelText keeps the colour tag, which this test needs; LabelPlainText is used where only the
  // words matter.
  EXPECT_EQ(driver.LabelText(At("Panel/Size")), "[FFFFFF]45/45");
  Put(kSword);
  window->Refresh();
  // A bag filled exactly to 45 is still white; red needs one stack more.
  EXPECT_EQ(driver.LabelText(At("Panel/Size")), "[FF0000]46/45");
}

TEST_F(BagWindow, AnEmptyPageShowsTheNotice) {
  Put(kSword);
  window->ShowItem(ItemPage::Card);
  EXPECT_TRUE(Shown("Panel/NoItems"));
  EXPECT_EQ(driver.LabelPlainText(At("Panel/NoItems")), "No items");
  EXPECT_EQ(FilledCells(), 0);
  // The notice must also go away again once a page has items.
  window->ShowItem(ItemPage::Weapon);
  EXPECT_FALSE(Shown("Panel/NoItems"));
}

TEST_F(BagWindow, SortingRedrawsThePageKeepsTheOpenersTapAndLeavesThePanelOpen) {
  uint64_t low = Put(kSword), high = Put(kAxe), mid = Put(kSword);
  Put(kOre);
  // Fixed qualities make the order by quality differ from the order by uid, so the redraw after
  // sorting can be seen.
  Stack(low).Ability.BonusRate = 600;
  Stack(high).Ability.BonusRate = 1450;
  Stack(mid).Ability.BonusRate = 1000;
  window->ShowItem(ItemPage::Weapon);
  int taps = 0;
  window->onItemClick = [&taps](ItemUnit*) { ++taps; };
  EXPECT_EQ(ShownUids(), (std::vector<uint64_t>{low, high, mid}));

  ASSERT_TRUE(driver.Tap(At("Panel/SortBtn")));
  ASSERT_TRUE(Shown("SortPanel"));
  EXPECT_EQ(driver.LabelPlainText(At("SortPanel/Panel/3/Text")), "By quality");
  // The mark starts on row 0 because the save still holds rule 0, which lists by uid.
  EXPECT_TRUE(Shown("SortPanel/Panel/0/Tumb"));

  ASSERT_TRUE(driver.Tap(At("SortPanel/Panel/3")));
  // The row number is stored as the rule, so the rows have to stay in the order SortRules expects.
  EXPECT_EQ(game->saveData.ItemSortRule, 3);
  EXPECT_EQ(window->LastPage, ItemPage::Weapon);
  EXPECT_EQ(ShownUids(), (std::vector<uint64_t>{high, mid, low}));
  EXPECT_TRUE(Shown("SortPanel"));
  // Exactly one row carries the mark, so the old one has to be cleared when a new one is set.
  for (int row = 0; row < 5; ++row) EXPECT_EQ(Shown("SortPanel/Panel/" + std::to_string(row) + "/Tumb"), row == 3);
  TapCell(*CellOf(mid));
  // The redraw after sorting must not drop the callback of the screen that opened the bag.
  EXPECT_EQ(taps, 1);

  // The sort button closes the panel again.
  ASSERT_TRUE(driver.Tap(At("Panel/SortBtn")));
  EXPECT_FALSE(Shown("SortPanel"));
}

TEST_F(BagWindow, ChangingPageTakesTheSellButtonAway) {
  Put(kOre);
  window->ShowItem(ItemPage::All);
  int sold = 0;
  // The sell button and the close button take turns: showing one hides the other.
  window->ShowSellBt(true, [&sold] { ++sold; });
  EXPECT_TRUE(Shown("Sell"));
  EXPECT_FALSE(Shown("Close2"));
  ASSERT_TRUE(driver.Tap(At("Sell")));
  EXPECT_EQ(sold, 1);

  ASSERT_TRUE(driver.Tap(At("Panel/Filter/Mat")));
  EXPECT_FALSE(Shown("Sell"));
  EXPECT_TRUE(Shown("Close2"));
  // Calling the handler directly skips the hidden button. The count stays at 1, so the page change
  // has dropped the callback too.
  window->OnSell();
  EXPECT_EQ(sold, 1);
}

TEST_F(BagWindow, PicksAStackForAnotherScreenAndClosesOnce) {
  uint64_t ore = Put(kOre, 1);
  uint64_t wood = Put(kWood, 4);
  // What a screen that borrows the bag as its picker does: open, then set its tap and close callbacks.
  window->ShowItem(window->LastPage);
  std::vector<uint64_t> picked;
  int closed = 0;
  window->onItemClick = [&](ItemUnit* unit) {
    picked.push_back(unit->Uid());
    // Reserving takes the unit out of the free amount without touching the stored one, and
    // QuickRefresh then makes the label follow.
    window->ReserveUnit(unit->Uid());
    window->QuickRefresh();
  };
  window->onItemClose = [&closed] { ++closed; };

  TapCell(*CellOf(ore));
  EXPECT_EQ(picked, (std::vector<uint64_t>{ore}));
  EXPECT_EQ(Stack(ore).TakeTemporary, 1);
  // The label shows free units: 1 stored minus 1 reserved is 0, drawn in red. The stack itself
  // stays in the bag and on the page.
  EXPECT_EQ(AmountText(ore), "[FF0000]x0");
  // There is one highlight for the whole window; it is moved under the tapped cell.
  EXPECT_EQ(window->SelectLight->Parent(), CellOf(ore)->GetNode());
  EXPECT_TRUE(window->SelectLight->ActiveInHierarchy());

  // Between two cells: outside both tap ranges, nothing is picked and the highlight stays.
  engine::Vec2 a = driver.ScreenPointOf(*CellOf(ore)->GetNode());
  engine::Vec2 b = driver.ScreenPointOf(*CellOf(wood)->GetNode());
  driver.TapAt({(a.x + b.x) / 2, (a.y + b.y) / 2});
  EXPECT_EQ(picked.size(), 1u);
  EXPECT_EQ(window->SelectLight->Parent(), CellOf(ore)->GetNode());

  TapCell(*CellOf(wood));
  EXPECT_EQ(picked, (std::vector<uint64_t>{ore, wood}));
  EXPECT_EQ(AmountText(wood), "x3");

  ASSERT_TRUE(driver.Tap(At("Close2")));
  EXPECT_FALSE(window->IsItemOpen());
  EXPECT_EQ(closed, 1);
  // Closing a closed window must not call back a second time, or the borrowing screen would finish
  // its pick twice.
  window->CloseItem();
  EXPECT_EQ(closed, 1);

  // Reopened without a picker, a tap does nothing.
  window->ShowItem(window->LastPage);
  TapCell(*CellOf(wood));
  // The count stays at 2, so the old picker's callback did not survive closing and reopening.
  EXPECT_EQ(picked.size(), 2u);
}

TEST_F(BagWindow, CellsOutsideTheBandAreCulledAndComeBackWhenScrolled) {
  std::vector<uint64_t> uids;
  for (int i = 0; i < 60; ++i) uids.push_back(Put(kOre, 1));
  window->ShowItem(ItemPage::All);
  driver.Step();
  std::vector<uint64_t> shown = ShownUids();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), uids.front());
  // Only cells near the view are active, yet all 60 stacks have a cell, as the filled count shows.
  EXPECT_LT(shown.size(), uids.size());
  EXPECT_EQ(FilledCells(), 60);

  // Drag the list up by several rows on the tap area.
  engine::Vec2 from = driver.ScreenPointOf(*Find("Panel/Scroll View/DragArea"));
  // Three long drags bring the list to its end, so the last stack is in sight afterwards. The
  // start point is taken once, before the list moves.
  for (int i = 0; i < 3; ++i) driver.Drag(from, {from.x, from.y + 450}, 6);
  std::vector<uint64_t> scrolled = ShownUids();
  ASSERT_FALSE(scrolled.empty());
  EXPECT_NE(scrolled.front(), uids.front());
  EXPECT_EQ(scrolled.back(), uids.back());

  // The tap area followed the view, so a cell that scrolled into sight can be picked.
  uint64_t picked = 0;
  window->onItemClick = [&picked](ItemUnit* unit) { picked = unit->Uid(); };
  ItemSlot* last = CellOf(uids.back());
  ASSERT_TRUE(last->IsActive());
  TapCell(*last);
  EXPECT_EQ(picked, uids.back());

  // Reopening on the same page keeps the scroll position; another page starts at the top.
  window->ShowItem(ItemPage::All);
  EXPECT_GT(window->_scrollView->Offset(), 0);
  window->ShowItem(ItemPage::Resources);
  // An offset kept from a long page could leave a shorter one scrolled past its cells.
  EXPECT_EQ(window->_scrollView->Offset(), 0);
}

TEST_F(BagWindow, QuickRefreshRedrawsInPlaceOrTheWholePageWhenAStackLeft) {
  uint64_t ore = Put(kOre, 5);
  uint64_t wood = Put(kWood, 2);
  window->ShowItem(ItemPage::All);
  Stack(ore).Ability.Amount = 9;
  // The stack is still in the bag, so its cell is redrawn where it stands.
  window->QuickRefresh();
  EXPECT_EQ(AmountText(ore), "x9");

  LogCapture log;
  // Both wood units are used, so the stack leaves the bag while its cell still names it.
  // QuickRefresh notices that, logs it and rebuilds the page.
  window->UseItem(wood, 2);
  window->QuickRefresh();
  EXPECT_TRUE(log.ContainsAny("包包異動! 執行全刷新"));
  EXPECT_EQ(ShownUids(), (std::vector<uint64_t>{ore}));

  // A stack found with no units while listing is taken out of the bag.
  Stack(ore).Ability.Amount = 0;
  // Listing the page changes the bag here: the empty stack is removed with a warning, not just
  // hidden.
  window->Refresh();
  EXPECT_TRUE(log.Contains(LogKind::Warning, "偵測到數量為0的道具 移除處理 ID:5001"));
  EXPECT_TRUE(game->ItemPack.Empty());
  EXPECT_TRUE(ShownUids().empty());
}

TEST_F(BagWindow, EquipmentPanelShowsTheWornStacksAndClearsSlotsNamingNone) {
  uint64_t sword = Put(kSword);
  game->playerUnit.SetEquip(sword);
  window->ShowItem(ItemPage::All);
  window->SetEquipPanel(true);
  EXPECT_TRUE(Shown("Equip"));
  EXPECT_EQ(driver.LabelPlainText(At("Equip/Title")), "Equipment");
  // Cell 1 shows the hand slot and cell 2 the head slot, which has nothing in it yet.
  EXPECT_EQ(driver.LabelText(At("Equip/Group/1/Text")), Stack(sword).Name());
  EXPECT_EQ(driver.LabelPlainText(At("Equip/Group/2/Text")), "Empty");

  ASSERT_TRUE(driver.Tap(At("Equip/Group/1")));
  // Tapping a slot turns the list to the page with items that fit it, here weapons for the hand.
  EXPECT_EQ(window->LastPage, ItemPage::Weapon);

  LogCapture log;
  // No stack has this uid, while the sword in the hand is still valid.
  game->playerUnit.Ability().Equip_Head = 777;
  window->SetEquipPanel(true);
  EXPECT_TRUE(log.ContainsAny("錯誤的裝備"));
  // One slot naming a missing stack clears the valid hand slot along with it.
  EXPECT_EQ(game->playerUnit.Equip_Hand(), 0u);
  EXPECT_EQ(game->playerUnit.Equip_Head(), 0u);
  // The cells are still drawn from the slots read before the clearing.
  EXPECT_EQ(driver.LabelText(At("Equip/Group/1/Text")), Stack(sword).Name());
  EXPECT_EQ(driver.LabelPlainText(At("Equip/Group/2/Text")), "Empty");
}

}  // namespace
}  // namespace bag_test
