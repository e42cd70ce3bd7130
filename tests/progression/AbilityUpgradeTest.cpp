// The upgrade rows and the shared upgrade panel: prices and caps, a tap, the long press and its automatic upgrade.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Label.h"
#include "progression/AbilityItem.h"
#include "progression/CommonAbility.h"
#include "progression/StatusManager.h"
#include "tests/presentation/MainScreenWorld.h"

namespace main_test {
namespace {

// Checks how upgrades are priced, capped and bought, from the price function up to real taps on
// the shared panel. The fixture writes levels and money straight into the save, so each test
// starts from a known step and then reads back both the row's labels and the stored value. Rows do
// not follow such direct writes by themselves, so a test sets the save first and then shows or
// initialises the row. Purchase callbacks and close hooks are counted to prove how often they run.
constexpr const char* kPanel = "UI Root/UI_Common/AbilityPanel";

class AbilityUpgrade : public MainScreenWorld {
 protected:
  // Rows are numbered in the order of the ids given to Show; at() throws on a missing row instead
  // of reading past the end.
  AbilityItem& Row(size_t i) const { return *CommonAbility::Inst->_items.at(i); }
  std::string RowLabel(size_t i, const char* part) const {
    return Row(i).GetNode()->Find(part)->GetComponent<engine::Label>()->Text();
  }
  void TapRow(size_t i) { driver.TapAt(driver.ScreenPointOf(*Row(i).GetNode())); }
  // Stores a level or value for an upgrade kind.
  void SetValue(uint8_t kind, int32_t value) {
    // Hero levels are narrowed to uint16_t, so a negative number would wrap (-1 becomes 65535).
    // The other kinds keep their sign, as the cases with -3 and -100 need.
    PlayerAbility& hero = game->saveData.playerAB;
    switch (kind) {
      case AbilityItem::kHeroLevel: hero.Lv = static_cast<uint16_t>(value); break;
      case AbilityItem::kAttack: hero.DmgLevel = static_cast<uint16_t>(value); break;
      case AbilityItem::kCritical: hero.CriLevel = static_cast<uint16_t>(value); break;
      case AbilityItem::kSpeed: hero.SpeedLevel = static_cast<uint16_t>(value); break;
      default: game->GetEffValue(AbilityItem::ValueEffect(kind)).Value = value;
    }
  }
  // Reads the save and not the row, so a correction that GetCost writes back is visible here. The
  // wide return type holds both the unsigned levels and the signed values.
  int64_t StoredValue(uint8_t kind) const {
    const PlayerAbility& hero = game->saveData.playerAB;
    switch (kind) {
      case AbilityItem::kHeroLevel: return hero.Lv;
      case AbilityItem::kAttack: return hero.DmgLevel;
      case AbilityItem::kCritical: return hero.CriLevel;
      case AbilityItem::kSpeed: return hero.SpeedLevel;
      default: return game->GetEffValue(AbilityItem::ValueEffect(kind)).Value;
    }
  }
};

TEST_F(AbilityUpgrade, PricesFollowEachKindsCurveAndCapsStopIt) {
  // A price of -1 means the cap is reached. The prices given for 107 fit 40,000 x (value + 1), so
  // 4 costs 200,000; those for 110 fit 200,000 x value, so its step from 0 is free.
  const struct {
    uint8_t kind;
    int32_t value;
    int64_t price;
    int64_t valueAfter;  // a stored level beyond the cap is pulled back, a negative value up to 0
  } cases[] = {
      {101, 1, 20, 1},          {101, 2, 85, 2},          {101, 5, 1174, 5},        {101, 10, 7553, 10},
      {101, 999, -1, 999},      {101, 1200, -1, 999},     {102, 1, 10, 1},          {102, 2, 64, 2},
      {103, 2, 64, 2},          {103, 100, -1, 100},      {103, 150, -1, 100},      {104, 1, 10, 1},
      {105, 1, 400, 1},         {105, 10000, -1, 10000},  {105, 12000, -1, 10000},
      {106, 0, 5000, 0},        {106, 96, -1, 96},        {106, -3, 5000, 0},       {107, 0, 40000, 0},
      {107, 4, 200000, 4},      {107, 5, -1, 5},          {108, 19, 2000000, 19},   {108, 20, -1, 20},
      {109, 0, 5000, 0},        {109, 100, -1, 100},      {110, 0, 0, 0},           {110, 23, 4600000, 23},
      {110, 24, -1, 24},        {110, -100, 0, 0},
  };
  // One row serves every case, because GetCost takes the kind as an argument and works from the
  // stored value.
  AbilityItem& row = *StatusManager::Inst->ailityItems.at(0);
  for (const auto& c : cases) {
    SetValue(c.kind, c.value);
    // GetCost must run before the stored value is compared, since it is the call that corrects it:
    // kind 101 stored as 1200 answers -1 and leaves 999 behind.
    EXPECT_EQ(row.GetCost(c.kind), c.price) << "kind " << int(c.kind) << " at " << c.value;
    EXPECT_EQ(StoredValue(c.kind), c.valueAfter) << "kind " << int(c.kind) << " at " << c.value;
  }
  EXPECT_EQ(row.GetCost(0), 0);
  EXPECT_EQ(row.GetParseValue(0), "");
}

TEST_F(AbilityUpgrade, ValueTextsAtTheCapsReadWhatTheGameUses) {
  // The labels do not show the raw values: 20 reads as 201, which fits ten per step plus one, and
  // 100 reads as level 101. The offline hours appear unchanged, and at 3 the next step costs
  // 600,000.
  SetValue(AbilityItem::kBatchSize, 20);
  SetValue(AbilityItem::kDonation, 100);
  SetValue(AbilityItem::kOfflineHours, 3);
  CommonAbility::Inst->Show({10008, 10009, 10010}, nullptr);
  EXPECT_EQ(RowLabel(0, "Name"), "Batch size 201/200");
  EXPECT_EQ(RowLabel(0, "Cost"), "- - -");
  EXPECT_EQ(RowLabel(1, "Name"), "Donation Lv. 101");
  EXPECT_EQ(RowLabel(1, "Cost"), "- - -");
  EXPECT_EQ(RowLabel(2, "Name"), "Offline (3/24 H)");
  EXPECT_EQ(RowLabel(2, "Cost"), "600,000 z");
  EXPECT_EQ(RowLabel(2, "Button/Text"), "Buy");
}

TEST_F(AbilityUpgrade, ATapBuysAStepWhenTheMoneyReachesThePriceAndOnlyThen) {
  int purchases = 0;
  CommonAbility::Inst->Show({10007}, [&] { ++purchases; });
  driver.Step();
  // The three cases are one short of the price, exactly the price, and plenty of money at the cap.
  const struct {
    int64_t money;
    int32_t slotsBefore;
    int32_t slotsAfter;
    int64_t moneyAfter;
    const char* message;
    const char* toast;
  } cases[] = {
      {39999, 0, 0, 39999, "Not enough money.", ""},
      {40000, 0, 1, 0, "", "Forging slots up!"},
      {1'000'000, 5, 5, 1'000'000, "", "Already at the maximum."},
  };
  int bought = 0;
  for (const auto& c : cases) {
    game->saveData.Money = c.money;
    SetValue(AbilityItem::kForgingSlots, c.slotsBefore);
    // Money and slots were changed behind the row's back, so it is initialised again before the
    // tap.
    Row(0).Init(10007);
    // Drops the sounds of earlier cases, so the list compared below holds this tap's alone.
    audio->Clear();
    TapRow(0);
    bought += c.slotsAfter > c.slotsBefore;
    EXPECT_EQ(StoredValue(AbilityItem::kForgingSlots), c.slotsAfter) << c.money;
    EXPECT_EQ(game->saveData.Money, c.moneyAfter) << c.money;
    EXPECT_EQ(TakeMessage(), c.message) << c.money;
    EXPECT_EQ(Toast(), c.toast) << c.money;
    // Compares two truths: a purchase must play exactly this one sound, and a refused tap must
    // not.
    EXPECT_EQ(Sounds() == std::vector<std::string>{"money2"}, c.slotsAfter > c.slotsBefore);
    if (c.slotsAfter > c.slotsBefore) {
      EXPECT_EQ(driver.LabelText(std::string(kPanel) + "/Money"), "0 z");
    }
  }
  // The callback runs once per step bought and never for a refusal, so here both counts are 1.
  EXPECT_EQ(purchases, bought);
  EXPECT_EQ(RowLabel(0, "Cost"), "- - -");
}

TEST_F(AbilityUpgrade, ALongPressOffersOneAutomaticUpgradeThatStopsBeforeMoneyEqualToThePrice) {
  int purchases = 0;
  CommonAbility::Inst->Show({10002}, [&] { ++purchases; });
  driver.Step();
  // 10 for level 2, then 64 for level 3: 74 buys one step and stops at 64, which only a tap may spend.
  game->saveData.Money = 74;
  // At 1/60 s a frame, 50 frames are about 0.83 s and 70 about 1.17 s, on either side of the
  // one-second press.
  GameMain::CacheDeltaTime = 1.0f / 60.0f;
  engine::Vec2 row = driver.ScreenPointOf(*Row(0).GetNode());
  engine::Input::PushPointerDown(row);
  driver.Step(50);
  EXPECT_FALSE(Shown(kConfirm)) << "before a second";
  driver.Step(20);
  ASSERT_TRUE(Shown(kConfirm));
  EXPECT_EQ(driver.LabelText(std::string(kConfirm) + "/Text"), "Attack Lv 1\nUpgrade as far as the money goes?");
  UI_Common::Inst->ConfirmWindowNo();
  driver.Step(120);
  EXPECT_FALSE(Shown(kConfirm)) << "holding on opens no second window";
  // Lifting the pointer away from the row keeps the release from counting as a tap on it.
  engine::Input::PushPointerUp({10, 10});
  driver.Step();

  // Called directly, since the window was answered with No. 74 is more than 10, so one step is
  // bought; 64 is not more than 64, so the run stops.
  Row(0).AutoUpgrade();
  EXPECT_EQ(game->saveData.playerAB.DmgLevel, 2);
  EXPECT_EQ(game->saveData.Money, 64);
  EXPECT_EQ(Toast(), "Upgrade as far as the money goes");
  EXPECT_EQ(RowLabel(0, "Cost"), "64 z");
  EXPECT_NE(SavedJson().find("\"DmgLevel\":2"), std::string::npos);
  EXPECT_EQ(purchases, 0) << "the automatic upgrade runs no purchase callback";

  Row(0).AutoUpgrade();
  EXPECT_EQ(game->saveData.playerAB.DmgLevel, 2);
  EXPECT_EQ(Toast(), "Already at the maximum.");
  // A tap accepts money equal to the price, so it spends the 64 that the automatic run left.
  TapRow(0);
  EXPECT_EQ(game->saveData.playerAB.DmgLevel, 3);
  EXPECT_EQ(game->saveData.Money, 0);
  EXPECT_EQ(purchases, 1);
}

TEST_F(AbilityUpgrade, ThePanelKeepsItsRowsHidesTheSpareOnesAndRunsItsCloseHooksOnce) {
  CommonAbility::Inst->Show({10006, 10007, 10008, 10010}, nullptr);
  ASSERT_EQ(CommonAbility::Inst->_items.size(), 4u);
  int closed = 0;
  // The hooks add 1 and 10, so a total of 11 shows that both ran exactly once.
  CommonAbility::Inst->onAbClose.push_back([&] { ++closed; });
  CommonAbility::Inst->onAbClose.push_back([&] { closed += 10; });
  // Fewer ids than rows: the two spare rows are hidden and kept for reuse. The callback is
  // deliberately not empty, so that the check after closing has something to find cleared.
  CommonAbility::Inst->Show({10009, 4242}, [] {});
  ASSERT_EQ(CommonAbility::Inst->_items.size(), 4u);
  std::vector<bool> shown;
  for (AbilityItem* row : CommonAbility::Inst->_items) shown.push_back(row->GetNode()->ActiveSelf());
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
  // An id without a table row: kind 0, free, and never a step.
  EXPECT_EQ(Row(1).EffDefine, 0);
  EXPECT_EQ(RowLabel(1, "Cost"), "0 z");
  EXPECT_FALSE(Row(1).ExcuteEff(0, true));

  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "/Close"));
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_EQ(closed, 11);
  EXPECT_FALSE(CommonAbility::Inst->onAbilityPhachase);
  EXPECT_FALSE(SavedJson().empty());
  // Closing a closed panel must not run the hooks again, which would make the total 22.
  CommonAbility::Inst->Close();
  EXPECT_EQ(closed, 11);
}

}  // namespace
}  // namespace main_test
