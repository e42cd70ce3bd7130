// The forge button through the real screens: a forge by recipe with its rewards, records, result page, job bar,
// save and upload; a seeded random forge; refused and guarded forges that consume nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CommonFunction.h"
#include "engine/Log.h"
#include "engine/RecordJson.h"
#include "engine/Slider.h"
#include "tests/forge/ForgeWorld.h"

namespace forge_test {
namespace {

using engine::LogCapture;
using engine::LogKind;

constexpr const char* kResult = "ResultPanel";

class ForgeRun : public ForgeWorld {
 protected:
  // Lays one unit of each id in, by tapping its bag cell.
  void Lay(const std::vector<uint16_t>& ids) {
    for (uint16_t id : ids) TapCell(ItemManager::Inst->FindItemByID(id));
  }
  PlayerSaveData Saved() const {
    PlayerSaveData saved;
    EXPECT_TRUE(engine::FromJson(SavedJson(), saved));
    return saved;
  }
  void StepSeconds(float seconds) { driver.Step(static_cast<int>(seconds * 60) + 2); }
};

TEST_F(ForgeRun, ARecipeForgeConsumesTheSlotsAndPaysOutItemExperienceReputationAndRecords) {
  Put(kIron, 1);
  Put(kWood, 1);
  int closeHooks = 0;
  int startHooks = 0;
  forge->OnStartForging = [&] { ++startHooks; };
  forge->OnCloseForgingResult = [&] { ++closeHooks; };
  OpenForge();
  Lay({kIron, kWood});
  ASSERT_TRUE(Tap("FPanel/FBt"));

  EXPECT_EQ(Stored(kIron), 0);
  EXPECT_EQ(Stored(kWood), 0);
  EXPECT_EQ(Stored(kSword), 1);
  EXPECT_EQ(forge->MergeItemID, 0);
  // 30 experience from job level 1 climbs the curve 10, 10 and keeps 10 toward the next 100.
  EXPECT_EQ(game->playerUnit.Job(), 3);
  EXPECT_EQ(game->playerUnit.JobExp(), 10u);
  EXPECT_EQ(game->playerUnit.Reputation(), 1u);
  ASSERT_NE(game->FormulaSaves.Find(kSword), nullptr);
  EXPECT_EQ(game->FormulaSaves.Find(kSword)->Amount, 1);
  EXPECT_EQ(game->saveData.Record_ForgingLv1, 1);
  EXPECT_EQ(game->saveData.RecentForItem, (std::vector<uint16_t>{kSwordRecipe, 0}));
  EXPECT_EQ(startHooks, 1);
  EXPECT_EQ(Uploads(), 1);

  EXPECT_TRUE(Shown(kResult));
  EXPECT_FALSE(Shown("FPanel"));
  EXPECT_FALSE(ItemManager::Inst->IsItemOpen());
  EXPECT_EQ(Label("ResultPanel/Result/Level"), "Level 1");
  EXPECT_EQ(Label("ResultPanel/Text"), "Reputation 1\nJob exp 30");
  EXPECT_EQ(driver.LabelPlainText(std::string(kForge) + "/ResultPanel/Msg/Text"), "You learned Sword");
  EXPECT_EQ(driver.LabelText(kToastText), "[00FF00]New recipe![-]");
  EXPECT_TRUE(Shown("ResultPanel/Eva"));
  const ItemUnit& sword = *Stack(ItemManager::Inst->FindItemByID(kSword));
  EXPECT_EQ(Label("ResultPanel/Eva/Text"), ItemUnit::ComputeQuality(sword.Ability.BonusRate));
  EXPECT_EQ(Label("ResultPanel/Result/Value"),
            std::to_string(sword.Dmg()) + "\n" + std::to_string(sword.Cri()) + "\n" + std::to_string(sword.Spd()));

  // The job bar fills once per level gained while its label counts up to the new level.
  EXPECT_EQ(Label("ResultPanel/Slider/JobLv"), "JobLv.1");
  EXPECT_EQ(Label("ResultPanel/Slider/Text"), "10/100");
  StepSeconds(0.5f);
  EXPECT_EQ(Label("ResultPanel/Slider/JobLv"), "JobLv.2");
  StepSeconds(0.5f);
  EXPECT_EQ(Label("ResultPanel/Slider/JobLv"), "JobLv.3");
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(driver.FindNode(std::string(kForge) + "/ResultPanel/Slider")->GetComponent<engine::Slider>()->Value(), 0.1f);

  PlayerSaveData saved = Saved();
  EXPECT_EQ(saved.playerAB.Job, 3);
  EXPECT_EQ(saved.playerAB.Reputation, 1u);
  EXPECT_EQ(saved.Record_ForgingLv1, 1);
  EXPECT_EQ(saved.RecentForItem, (std::vector<uint16_t>{kSwordRecipe, 0}));
  ASSERT_EQ(saved.FormulaSaves.size(), 1u);
  EXPECT_EQ(saved.FormulaSaves[0].ID, kSword);
  ASSERT_EQ(saved.ItemPackAbility.size(), 1u);
  EXPECT_EQ(saved.ItemPackAbility[0].ID, kSword);

  // Back to the slot page; the close hook runs once.
  ASSERT_TRUE(Tap("ResultPanel/Close"));
  EXPECT_TRUE(Shown("FPanel"));
  EXPECT_TRUE(ItemManager::Inst->IsItemOpen());
  EXPECT_EQ(closeHooks, 1);
  EXPECT_EQ(forge->OnCloseForgingResult, nullptr);
  EXPECT_EQ(Label("FPanel/ResultItem/Name"), "");

  // The second sword counts on the same record.
  Put(kIron, 1);
  Put(kWood, 1);
  ItemManager::Inst->Refresh();
  Lay({kIron, kWood});
  EXPECT_NE(Label("FPanel/ResultItem/Name"), "? ? ?");
  ASSERT_TRUE(Tap("FPanel/FBt"));
  EXPECT_EQ(game->FormulaSaves.Find(kSword)->Amount, 2);
  EXPECT_EQ(driver.LabelPlainText(std::string(kForge) + "/ResultPanel/Msg/Text"), "Sword  made 2");
  EXPECT_EQ(game->saveData.Record_ForgingLv1, 2);
  EXPECT_EQ(startHooks, 1);
  EXPECT_EQ(Uploads(), 2);
}

// The outcome of a random forge over wood, wood and iron in three usable slots, drawn from the random
// source in the forge's order: the success roll, the same-material roll (wood fills 2 of 3 slots), the
// table draw, then the new stack's quality roll.
struct Outcome {
  uint16_t item = 0;  // 0: the roll failed
  uint16_t bonusRate = 1000;
};

Outcome ExpectedRandomForge(uint64_t seed) {
  engine::Random::Seed(seed);
  Outcome out;
  if (75 < engine::Random::Range(0, 101)) return out;
  if (engine::Random::Range(0, 101) < 70) {
    out.item = kWood;
    return out;
  }
  std::vector<EffectData> table = DataTableManager::GetEffectGroup(251);
  int row = CommonFunction::RandEffectIndexByRF(table, {1, 2, 0});
  out.item = table.at(static_cast<size_t>(row)).ParmA;
  if (DataTableManager::GetItemData(out.item).Kind == 1) out.bonusRate = static_cast<uint16_t>(engine::Random::Range(500, 1501));
  return out;
}

TEST_F(ForgeRun, ASeededRandomForgeGivesTheResultOfItsDrawsInOrder) {
  std::vector<uint16_t> seen;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    game->ItemPack.Clear();
    Put(kWood, 2);
    Put(kIron, 1);
    OpenForge();
    Lay({kWood, kWood, kIron});
    ASSERT_EQ(forge->MergeItemID, ForgingPanel::kRandomForging);
    Outcome expected = ExpectedRandomForge(seed);
    engine::Random::Seed(seed);
    ASSERT_TRUE(Tap("FPanel/FBt"));

    EXPECT_EQ(forge->RandomFRateMatType, (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(forge->MergeItemID, 0);
    EXPECT_EQ(Reserved(), 0);
    if (expected.item == 0) {
      EXPECT_EQ(TakeMessage(), "[FF0000]Forging failed[-]") << "seed " << seed;
      EXPECT_EQ(game->ItemPack.Size(), 0u) << "seed " << seed;
    } else {
      ASSERT_EQ(game->ItemPack.Size(), 1u) << "seed " << seed;
      const ItemUnit& made = game->ItemPack.begin()->value;
      EXPECT_EQ(made.ID(), expected.item) << "seed " << seed;
      EXPECT_EQ(made.Ability.BonusRate, expected.bonusRate) << "seed " << seed;
      EXPECT_EQ(Label("ResultPanel/Text"), "Reputation 1\nJob exp 5");
      EXPECT_FALSE(Shown("ResultPanel/Eva"));
      ASSERT_TRUE(Tap("ResultPanel/Close"));
    }
    if (std::find(seen.begin(), seen.end(), expected.item) == seen.end()) seen.push_back(expected.item);
  }
  // Every branch was taken: failure, the same material back, and both table rows.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<uint16_t>{0, kWood, kSword, kStew}));
  // A random forge writes only the local save, and a weapon it made became a recent recipe.
  EXPECT_EQ(Uploads(), 0);
  EXPECT_FALSE(SavedJson().empty());
  EXPECT_EQ(game->saveData.RecentForItem[0], kSwordRecipe);
}

TEST_F(ForgeRun, SameMaterialNeedsMoreThanTwoThirdsOfTheUsableSlots) {
  // Three irons in five usable slots (0.6) always go to the table, whatever the second roll would be.
  game->GetEffValue(10007).Value = 2;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    game->ItemPack.Clear();
    Put(kIron, 3);
    OpenForge();
    Lay({kIron, kIron, kIron});
    engine::Random::Seed(seed);
    int rate = 70 + 15 - 10;
    bool success = rate >= engine::Random::Range(0, 101);
    engine::Random::Seed(seed);
    ASSERT_TRUE(Tap("FPanel/FBt"));
    if (!success) {
      TakeMessage();
      continue;
    }
    ASSERT_EQ(game->ItemPack.Size(), 1u);
    EXPECT_NE(game->ItemPack.begin()->value.ID(), kIron) << "seed " << seed;
    ASSERT_TRUE(Tap("ResultPanel/Close"));
  }
}

TEST_F(ForgeRun, AFailedRollLosesTheMaterialsAndStillSavesAndUploads) {
  Put(kIron, 1);
  Put(kSilver, 1);
  OpenForge();
  Lay({kIron, kSilver});
  ASSERT_EQ(forge->MergeItemID, kRiskyRecipe);
  uint64_t seed = 1;
  for (;; ++seed) {
    engine::Random::Seed(seed);
    if (engine::Random::Range(0, 101) > 40) break;
  }
  engine::Random::Seed(seed);
  ASSERT_TRUE(Tap("FPanel/FBt"));
  EXPECT_EQ(TakeMessage(), "[FF0000]Forging failed");
  EXPECT_EQ(game->ItemPack.Size(), 0u);
  EXPECT_EQ(forge->MergeItemID, 0);
  EXPECT_TRUE(Shown("FPanel"));
  EXPECT_EQ(Uploads(), 1);
  EXPECT_TRUE(Saved().ItemPackAbility.empty());
}

// Each refused forge consumes nothing; whether it writes the save and uploads is part of the rule.
TEST_F(ForgeRun, RefusedForgesConsumeNothing) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::vector<uint16_t> laid;
    std::string message;  // message box, or toast for the job level
    bool saves;
    int uploads;
    std::string error;  // logged error of a guarded case
  };
  const std::vector<Case> cases = {
      {"bag full", [&] { for (int i = 0; i < 18; ++i) Put(kSword); }, {kIron, kWood}, "Bag full", false, 0, ""},
      {"job too low for a random forge", [] {}, {kSilver, kSilver, kSilver}, "[FF0000]Job level too low[-]", true, 0, ""},
      {"recipe needs a higher job", [] {}, {kIron, kIron, kWood}, "No recipe", true, 1, ""},
      {"a material is locked", [&] { Stack(ItemManager::Inst->FindItemByID(kOre))->SetIsLocked(true); forge->LoadForging(kQuickStewRecipe); }, {}, "A material is worn or locked", false, 0, ""},
      {"result beyond the reward tables", [] {}, {kWood, kWood}, "", false, 0, "beyond the reward tables"},
      {"random table without rows", [] {}, {kStar, kStar, kStar}, "", false, 0, "has no rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->ItemPack.Clear();
    engine::Prefs::DeleteAll();
    fake->ClearCalls();
    for (uint16_t id : {kIron, kWood, kSilver, kStar, kOre}) Put(id, 3);
    OpenForge();
    c.setUp();
    if (!c.laid.empty()) {
      ItemManager::Inst->Refresh();
      Lay(c.laid);
    }
    int before = 0;
    for (const auto& entry : game->ItemPack) before += entry.value.Ability.Amount;
    int reserved = Reserved();
    LogCapture log;
    ASSERT_TRUE(Tap("FPanel/FBt"));
    int after = 0;
    for (const auto& entry : game->ItemPack) after += entry.value.Ability.Amount;
    EXPECT_EQ(after, before);
    EXPECT_EQ(Reserved(), reserved);
    std::string shown = TakeMessage();
    if (shown.empty() && driver.FindNode("UI Root/UI_Common/FloatHint")->ActiveSelf()) shown = driver.LabelText(kToastText);
    EXPECT_EQ(shown, c.message);
    EXPECT_EQ(!SavedJson().empty(), c.saves);
    EXPECT_EQ(Uploads(), c.uploads);
    if (!c.error.empty()) {
      EXPECT_TRUE(log.Contains(LogKind::Error, c.error));
    }
    driver.FindNode("UI Root/UI_Common/FloatHint")->SetActive(false);
    forge->Close();
  }
}

TEST_F(ForgeRun, RecordsAndRecentEntriesFollowTheirRules) {
  OpenForge();
  const ItemData& stew = DataTableManager::GetItemData(kStew);
  forge->CheckForgingRecord(stew, 7);
  EXPECT_EQ(game->Illus_Food.Find(kStew)->Amount, 7);
  forge->CheckForgingRecord(stew, 7);
  EXPECT_EQ(game->Illus_Food.Find(kStew)->Amount, 14);
  EXPECT_EQ(game->saveData.Record_ForgingLv1, 0);  // dishes count in no level record
  forge->CheckForgingRecord(DataTableManager::GetItemData(kIron), 1);
  EXPECT_EQ(Label("ResultPanel/Msg/Text"), "Not recorded");

  // A saved list shorter than two entries is filled up before it is written.
  game->saveData.RecentForItem.clear();
  LogCapture log;
  for (uint16_t recipe : {kSwordRecipe, kQuickStewRecipe, kSwordRecipe, kStewRecipe})
    forge->AddRecentItem(DataTableManager::GetForgingData(recipe));
  EXPECT_EQ(game->saveData.RecentForItem, (std::vector<uint16_t>{kStewRecipe, kQuickStewRecipe}));
  EXPECT_TRUE(log.Contains(LogKind::Error, "recent recipes"));

  EXPECT_EQ(ForgingPanel::GetForgingJobBaseExp(4), 200);
  EXPECT_EQ(ForgingPanel::GetForgingReputation(3), 10);
  EXPECT_EQ(ForgingPanel::GetForgingJobBaseExp(5), 0);
}

}  // namespace
}  // namespace forge_test
