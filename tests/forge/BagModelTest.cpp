// The bag's rules: capacity, creating and adding stacks, the single merge and bag order across a reload,
// using, reserving and deleting units, the sort orders and the start-up repair.
#include <gtest/gtest.h>

#include <limits>

#include "engine/Log.h"
#include "engine/RecordJson.h"
#include "tests/forge/BagWorld.h"

namespace bag_test {
namespace {

using engine::LogCapture;
using engine::LogKind;

// Builds a bag on the BagWorld fixture and drives it through the same calls the game makes, then
// reads the stored stacks in game->ItemPack back to judge the result. Two helpers fill it: Put
// lays down a separate stack as it is, while Add goes by the merging rule, so the choice between
// them decides how many stacks a test starts with. Stack(uid) gives the live stack, which lets a
// test force a lock, a reservation or a quality that normal play would reach by longer ways. Order
// and Amounts list the bag in its own order, and SaveAndReload checks that a rule outlives the
// save. A LogCapture sees what is logged while it is in scope, so it is created just before the
// calls it watches.
class BagModel : public BagWorld {};

TEST_F(BagModel, CapacityFollowsBagLevelAndExpansionsAndSaturates) {
  struct Case {
    int32_t level, packs, size;
  };
  const int32_t big = std::numeric_limits<int32_t>::max();
  // The expected sizes fit 20 + 5 * (level + packs): 2 and 3 give 20 + 25 = 45. The huge inputs
  // must stop at the int32_t maximum instead of overflowing, and -100 would give -480, which is
  // raised to 0.
  for (Case c : {Case{0, 0, 20}, Case{2, 3, 45}, Case{big, big, big}, Case{-100, 0, 0}}) {
    game->GetEffValue(10006).Value = c.level;
    game->saveData.B_Packs = c.packs;
    EXPECT_EQ(bag.PACKSIZE(), c.size) << c.level << " + " << c.packs;
  }
}

TEST_F(BagModel, AFullBagStillTakesNewStacks) {
  game->saveData.B_Packs = 5;  // 45 stacks
  for (int i = 0; i < 44; ++i) Add(kSword);
  EXPECT_FALSE(bag.IsPackFull());
  Add(kSword);
  EXPECT_TRUE(bag.IsPackFull());
  // Capacity is only reported by IsPackFull; AddItem does not enforce it. Code that wants a hard
  // limit has to ask before adding.
  EXPECT_TRUE(bag.AddItem(ItemManager::CreateItem(kAxe, 1)));
  EXPECT_EQ(game->ItemPack.Size(), 46u);
}

TEST_F(BagModel, CreateItemCapsAtOneStackAndAnUnknownIdIsRefused) {
  // The request for 50 is cut to the stack limit of 10, and the other 40 are not carried over into
  // a second stack.
  ItemUnit ore = ItemManager::CreateItem(kOre, 50);
  EXPECT_EQ(ore.Ability.Amount, 10);
  EXPECT_EQ(ore.Ability.BonusRate, 1000);

  ItemUnit sword = ItemManager::CreateItem(kSword, 1);
  // Weapon quality varies between 500 and 1500, so only the range can be checked, while the ore
  // above has exactly 1000.
  EXPECT_GE(sword.Ability.BonusRate, 500);
  EXPECT_LE(sword.Ability.BonusRate, 1500);
  // Uids grow in creation order, which the sort tests below rely on.
  EXPECT_GT(sword.Uid(), ore.Uid());

  LogCapture log;
  // An unknown id still yields a unit, marked by ID 0 and amount 0; the refusal comes from
  // AddItem.
  ItemUnit unknown = ItemManager::CreateItem(4242, 3);
  EXPECT_EQ(unknown.ID(), 0);
  EXPECT_EQ(unknown.Ability.Amount, 0);
  EXPECT_FALSE(bag.AddItem(unknown));
  EXPECT_TRUE(log.ContainsAny("ID為0的道具"));
  EXPECT_TRUE(game->ItemPack.Empty());
  // The refused stack's uid stays used.
  EXPECT_GT(ItemManager::CreateItem(kOre, 1).Uid(), unknown.Uid());
}

TEST_F(BagModel, AddingMergesOnceIntoTheFirstStackWithRoomAlsoAfterAReload) {
  uint64_t eight = Put(kOre, 8);
  Put(kOre, 5);
  ASSERT_EQ(Amounts(), (std::vector<uint16_t>{8, 5}));

  SaveAndReload();
  // Only one merge: the 8 fills up and the rest becomes a new stack, though the 5 has room.
  ItemUnit seven = ItemManager::CreateItem(kOre, 7);
  // 8 + 7 would be 15, so the first stack stops at 10 and the remaining 5 enter the bag under the
  // uid of the incoming unit.
  EXPECT_TRUE(bag.AddItem(seven));
  EXPECT_EQ(Amounts(), (std::vector<uint16_t>{10, 5, 5}));
  EXPECT_EQ(Order().back(), seven.Uid());

  SaveAndReload();
  // Now the first stack with room is the 5 that was there before.
  ItemUnit two = ItemManager::CreateItem(kOre, 2);
  EXPECT_TRUE(bag.AddItem(two));
  EXPECT_EQ(Amounts(), (std::vector<uint16_t>{10, 7, 5}));
  // 5 + 2 fits completely, so the incoming uid never enters the bag. A caller must not look a unit
  // up by its own uid after adding it.
  EXPECT_FALSE(game->ItemPack.Contains(two.Uid()));
  EXPECT_EQ(Order().front(), eight);
}

TEST_F(BagModel, MergingIgnoresLockWornFlagAndQualityOfTheTarget) {
  uint64_t target = Put(kOre, 3);
  Stack(target).SetIsLocked(true);
  Stack(target).SetIsequiped(true);
  Stack(target).Ability.BonusRate = 1400;
  // The merge looks for the same id and for room. The stack keeps its own quality of 1400, and the
  // quality of the four new units is lost.
  EXPECT_TRUE(bag.AddItem(ItemManager::CreateItem(kOre, 4)));
  EXPECT_EQ(game->ItemPack.Size(), 1u);
  EXPECT_EQ(Stack(target).Ability.Amount, 7);
  EXPECT_EQ(Stack(target).Ability.BonusRate, 1400);
}

TEST_F(BagModel, BagOrderAfterRemovalsAndReAddsHoldsAcrossSaveAndReload) {
  std::vector<uint64_t> uids;
  for (int i = 0; i < 5; ++i) uids.push_back(Add(kSword));
  // Each sword is a stack of one unit, so using it removes the stack just as deleting does. Both
  // ways free a place: first place 1, then place 3.
  bag.UseItem(uids[1]);
  bag.DeleteItem(uids[3]);
  uint64_t first = Add(kAxe);   // the place of the last removed, uids[3]
  uint64_t second = Add(kAxe);  // then the place of uids[1]
  uint64_t third = Add(kAxe);   // then the end
  std::vector<uint64_t> expected = {uids[0], second, uids[2], first, uids[4], third};
  // Freed places are refilled last in, first out, so the first axe stands behind the second one
  // although it was added earlier.
  ASSERT_EQ(Order(), expected);

  SaveAndReload();
  EXPECT_EQ(Order(), expected);
  // The rule goes on in the reloaded bag.
  bag.UseItem(uids[2]);
  // Place 2 was just freed, so the helm goes there and not to the end.
  uint64_t fourth = Add(kHelm);
  EXPECT_EQ(Order(), (std::vector<uint64_t>{uids[0], second, fourth, first, uids[4], third}));
}

TEST_F(BagModel, CurrencyItemsAreCountedNotKept) {
  game->saveData.OldCoin = 5;
  // False here means that no stack was made, not that the item was lost: the coins are already
  // credited.
  EXPECT_FALSE(bag.AddItem(ItemManager::CreateItem(ItemManager::kOldCoinItem, 3)));
  EXPECT_EQ(game->saveData.OldCoin, 8);

  game->saveData.Money = 100;
  EXPECT_FALSE(bag.AddItem(ItemManager::CreateItem(ItemManager::kMoneyItem, 4)));
  // Four money items add 1000, so one is worth 250.
  EXPECT_EQ(game->saveData.Money, 1100);
  EXPECT_TRUE(game->ItemPack.Empty());
}

TEST_F(BagModel, GearIsCountedInTheEquipmentRecordButWeaponsAreNot) {
  Add(kHelm);
  EXPECT_EQ(game->Illus_Equip.Find(kHelm)->Amount, 1);
  Add(kHelm);
  Add(kRing);
  Add(kSword);
  // The record counts pieces by id: two helms make 2, while the ring has its own entry.
  EXPECT_EQ(game->Illus_Equip.Find(kHelm)->Amount, 2);
  EXPECT_EQ(game->Illus_Equip.Find(kRing)->Amount, 1);
  EXPECT_FALSE(game->Illus_Equip.Contains(kSword));
}

TEST_F(BagModel, UsingOneUnitCountsDownAndRemovesTheEmptyStack) {
  uint64_t five = Put(kPotion, 5);
  uint64_t one = Put(kPotion, 1);
  // The result is the number of units left. 0 also means that the stack is gone, and -1 is kept
  // for a uid the bag does not hold.
  EXPECT_EQ(bag.UseItem(five), 4);
  EXPECT_EQ(bag.UseItem(one), 0);
  EXPECT_FALSE(game->ItemPack.Contains(one));

  LogCapture log;
  EXPECT_EQ(bag.UseItem(one), -1);
  EXPECT_TRUE(log.Contains(LogKind::Error, "找不到道具 UID:" + std::to_string(one)));

  // A stack saved with no units leaves the bag instead of wrapping round to 65535.
  Stack(five).Ability.Amount = 0;
  EXPECT_EQ(bag.UseItem(five), 0);
  EXPECT_TRUE(game->ItemPack.Empty());
}

TEST_F(BagModel, UsingANumberOfUnitsClearsReservationsAndNeverWraps) {
  uint64_t ore = Put(kOre, 6);
  Stack(ore).TakeTemporary = 2;
  // 6 - 2 leaves 4, and both reservations are dropped with this form of the call. The form for a
  // single unit leaves reservations alone, as a later test shows.
  bag.UseItem(ore, 2);
  EXPECT_EQ(Stack(ore).Ability.Amount, 4);
  EXPECT_EQ(Stack(ore).TakeTemporary, 0);

  LogCapture log;
  // Asking for 9 of 4 empties the stack and logs one error instead of wrapping the unsigned
  // amount.
  bag.UseItem(ore, 9);
  EXPECT_FALSE(game->ItemPack.Contains(ore));
  EXPECT_EQ(log.Count(LogKind::Error), 1);
}

TEST_F(BagModel, UsingByIdTakesWholeStacksFirstAndHonoursTheCheck) {
  struct Case {
    int32_t amount;
    bool check;
    std::vector<uint16_t> left;  // stored units left, in bag order
    bool shortage;
  };
  // The bag holds a locked 10 and a free 5. Unchecked, 12 takes the whole 10 and then 2 of the 5,
  // leaving 3. Checked, the locked stack is passed over and only the 5 goes. 16 is more than the
  // 15 stored, so nothing is taken and the shortage is logged. A negative amount changes nothing.
  for (Case c : {Case{12, false, {3}, false}, Case{12, true, {10}, false}, Case{16, false, {10, 5}, true},
                 Case{-3, false, {10, 5}, false}}) {
    game->ItemPack.Clear();
    Stack(Put(kOre, 10)).SetIsLocked(true);
    Put(kOre, 5);
    Put(kWood, 4);
    // A new capture for each case keeps the shortage line of one case out of the next.
    LogCapture log;
    bag.UseItemTotaly(kOre, c.amount, c.check);
    std::vector<uint16_t> left;
    for (const auto& entry : game->ItemPack)
      if (entry.value.ID() == kOre) left.push_back(entry.value.Ability.Amount);
    EXPECT_EQ(left, c.left) << c.amount << (c.check ? " checked" : "");
    EXPECT_EQ(log.ContainsAny("道具數量不足"), c.shortage) << c.amount;
    // The wood shows that stacks with another id are left untouched.
    EXPECT_EQ(bag.GetItemTotalyAmount(kWood, false), 4);
  }
}

TEST_F(BagModel, TotalsCountStoredUnitsAndTheCheckSkipsWornAndLockedStacks) {
  uint64_t locked = Put(kOre, 10);
  uint64_t reserved = Put(kOre, 4);
  uint64_t worn = Put(kOre, 2);
  Stack(locked).SetIsLocked(true);
  Stack(worn).SetIsequiped(true);
  Stack(reserved).TakeTemporary = 4;
  EXPECT_EQ(bag.GetItemTotalyAmount(kOre, false), 16);
  // Only the stack of 4 passes the check. It counts in full although all 4 units are reserved,
  // because totals look at stored units and not at free ones.
  EXPECT_EQ(bag.GetItemTotalyAmount(kOre, true), 4);
  EXPECT_EQ(bag.GetItemTotalyAmount(kWood, false), 0);
}

TEST_F(BagModel, StoredAndFreeUnitsStayApartWhateverIsReserved) {
  uint64_t first = Put(kOre, 2);
  uint64_t second = Put(kOre, 10);
  Add(kOre, 1);  // merges into the first stack, now 3

  EXPECT_EQ(bag.FindItemByID(kOre), first);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(bag.ReserveUnit(first));
  // All 3 stored units are reserved, so a fourth reservation is refused.
  EXPECT_FALSE(bag.ReserveUnit(first));
  EXPECT_EQ(Stack(first).Amount(), 0);
  // The search wants a free unit, so it skips the fully reserved first stack.
  EXPECT_EQ(bag.FindItemByID(kOre), second);
  EXPECT_EQ(bag.GetItemTotalyAmount(kOre, false), 13);

  // A reserved unit that another screen used up leaves more reserved than stored: free stays 0.
  bag.UseItem(first);
  EXPECT_EQ(Stack(first).Amount(), 0);
  // Five releases meet three reservations, and the count stops at 0. With 2 units stored, both are
  // free again.
  for (int i = 0; i < 5; ++i) bag.ReleaseUnit(first);
  EXPECT_EQ(Stack(first).TakeTemporary, 0);
  EXPECT_EQ(Stack(first).Amount(), 2);
  EXPECT_FALSE(bag.ReserveUnit(4242));
  // 0 is the uid that stands for no stack.
  EXPECT_EQ(bag.FindItemByID(kWood), 0u);

  // Reservations are never saved.
  Stack(second).TakeTemporary = 6;
  SaveAndReload();
  EXPECT_EQ(Stack(second).TakeTemporary, 0);
  EXPECT_EQ(Stack(second).Amount(), 10);
  EXPECT_EQ(engine::ToJson(game->saveData).find("TakeTemporary"), std::string::npos);
}

TEST_F(BagModel, DeletingAWornStackEmptiesItsSlot) {
  uint64_t sword = Add(kSword);
  game->playerUnit.SetEquip(sword);
  ASSERT_EQ(game->playerUnit.Equip_Hand(), sword);
  bag.DeleteItem(sword);
  EXPECT_EQ(game->playerUnit.Equip_Hand(), 0u);
  EXPECT_TRUE(game->ItemPack.Empty());

  LogCapture log;
  bag.DeleteItem(sword);
  // A second delete finds nothing and only warns, whereas using a missing uid logs an error.
  EXPECT_TRUE(log.Contains(LogKind::Warning, "DeleteItem Error UID:" + std::to_string(sword)));
}

TEST_F(BagModel, SortOrdersAreStableSoEqualKeysKeepBagOrder) {
  // Bag order differs from uid order: the last stack takes the place of a removed one.
  uint64_t a = Put(kAxe);      // level 4
  uint64_t gone = Put(kOre);
  uint64_t b = Put(kSword);    // level 1
  uint64_t c = Put(kWood, 3);  // level 2
  uint64_t d = Put(kSword);    // level 1
  bag.DeleteItem(gone);
  uint64_t e = Put(kHelm);     // level 2, now second in bag order
  // Qualities are set by hand because those of weapons vary. The pairs b and d, and c and e, share
  // a value so that ties have to be settled by bag order.
  Stack(a).Ability.BonusRate = 900;
  Stack(b).Ability.BonusRate = 1200;
  Stack(c).Ability.BonusRate = 1000;
  Stack(d).Ability.BonusRate = 1200;
  Stack(e).Ability.BonusRate = 1000;
  Stack(b).Ability.EnhanceValue = 3;
  Stack(e).Ability.EnhanceValue = 3;
  ASSERT_EQ(Order(), (std::vector<uint64_t>{a, e, b, c, d}));

  struct Case {
    uint8_t rule;
    ItemPage page;
    std::vector<uint64_t> expected;
  };
  // Rule 0 goes by uid, 1 by level from high to low, 2 by item id, 3 by quality and 4 by
  // enhancement, both from high to low. For rule 1, a leads with level 4, e and c tie at 2 and e
  // is earlier in the bag, then b and d follow with 1. An unknown rule such as 7 leaves bag order,
  // and a page filters before sorting.
  for (const Case& t : {Case{0, ItemPage::All, {a, b, c, d, e}},
                        Case{1, ItemPage::All, {a, e, c, b, d}},
                        Case{2, ItemPage::All, {b, d, a, e, c}},
                        Case{3, ItemPage::All, {b, d, e, c, a}},
                        Case{4, ItemPage::All, {e, b, a, c, d}},
                        Case{7, ItemPage::All, {a, e, b, c, d}},
                        Case{3, ItemPage::Weapon, {b, d, a}},
                        Case{0, ItemPage::Card, {}}}) {
    std::vector<uint64_t> got;
    for (const ItemUnit* unit : ItemManager::SortRules(game->ItemPack, t.page, t.rule)) got.push_back(unit->Uid());
    EXPECT_EQ(got, t.expected) << "rule " << int(t.rule) << " page " << int(t.page);
  }
}

TEST_F(BagModel, SortingALargeBagKeepsBagOrderWithinEqualKeys) {
  // Large enough that an unstable sort would reorder equal keys.
  game->ItemPack.Clear();
  const uint16_t ids[] = {kSword, kAxe, kWood, kOre};
  // 7 and 4 share no factor, so the ids cycle through all four and equal ones are never
  // neighbours: 16 stacks of each.
  for (int i = 0; i < 64; ++i) Put(ids[(i * 7) % 4]);
  for (uint8_t rule : {1, 2}) {
    std::vector<ItemUnit*> sorted = ItemManager::SortRules(game->ItemPack, ItemPage::All, rule);
    ASSERT_EQ(sorted.size(), 64u);
    for (size_t i = 1; i < sorted.size(); ++i) {
      bool sameKey = rule == 1 ? sorted[i - 1]->IData().Lv == sorted[i]->IData().Lv : sorted[i - 1]->ID() == sorted[i]->ID();
      if (sameKey) {
        // With no places reused, bag order equals uid order, so rising uids within a key prove
        // that the sort is stable.
        EXPECT_LT(sorted[i - 1]->Uid(), sorted[i]->Uid()) << "rule " << int(rule) << " at " << i;
      }
    }
  }
}

TEST_F(BagModel, StartUpRepairClearsMissingSlotsAndStaleWornFlags) {
  uint64_t held = Put(kSword);
  uint64_t stale = Put(kAxe);
  uint64_t potion = Put(kPotion);
  game->playerUnit.SetEquip(held);
  // Flagged as worn, yet no slot names it.
  Stack(stale).SetIsequiped(true);
  Stack(potion).SetIsequiped(true);
  game->playerUnit.Ability().Equip_Head = 999;

  LogCapture log;
  // The slots decide: a slot without a stack is emptied, and gear that no slot names loses its
  // flag.
  ItemManager::CheckItemCorrect();
  EXPECT_EQ(game->playerUnit.Equip_Head(), 0u);
  EXPECT_EQ(game->playerUnit.Equip_Hand(), held);
  EXPECT_TRUE(Stack(held).Isequiped());
  EXPECT_FALSE(Stack(stale).Isequiped());
  // A potion is not gear, so the repair leaves its flag as it is.
  EXPECT_TRUE(Stack(potion).Isequiped());
  EXPECT_TRUE(log.ContainsAny("身上道具不存在:999"));
  EXPECT_TRUE(log.ContainsAny("未穿著的道具"));
}

}  // namespace
}  // namespace bag_test
