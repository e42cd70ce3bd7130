// The hub through the UI driver: the forge entry, the side-tab gates, the night tint, the visitors and mail.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "forge/ForgingPanel.h"
#include "progression/AbilityItem.h"
#include "progression/CommonAbility.h"
#include "tests/presentation/MainScreenWorld.h"

namespace main_test {
namespace {

using Hub = MainScreenWorld;

// A missing node or sprite is recorded as a failure and yields a default colour, so the calling
// test goes on without following a null pointer.
engine::Color ColorOf(const engine::UiDriver& driver, const std::string& path) {
  engine::Node* node = driver.FindNode(path);
  auto* sprite = node != nullptr ? node->GetComponent<engine::Sprite>() : nullptr;
  EXPECT_NE(sprite, nullptr) << path;
  return sprite != nullptr ? sprite->GetColor() : engine::Color{};
}

// wakeErrors covers the start-up, and the capture covers what follows. The test opens and closes
// the screens in turn and takes one logged error as a failure.
TEST_F(Hub, TheHubTheUpgradePanelAndTheStatusScreenFindEveryPartTheyLookUp) {
  EXPECT_EQ(wakeErrors, std::vector<std::string>{});
  engine::LogCapture log;
  hub->Enter();
  hub->ClickPlatAB();
  CommonAbility::Inst->Close();
  UI_Common::Inst->ShowPlayerStatus(true);
  UI_Common::Inst->ClosePlayerStatus();
  EXPECT_EQ(log.Count(engine::LogKind::Error), 0);
}

TEST_F(Hub, TheForgeEntryOpensTheForgeOverTheBagAndForgesByRecipe) {
  Put(kWood);
  Put(kIron);
  // The keys are read by position, first wood and then iron, which relies on the pack listing the
  // items in the order they were put in. TapCell needs these keys to find the cells.
  uint64_t wood = game->ItemPack.begin()->key;
  uint64_t iron = (++game->ItemPack.begin())->key;
  hub->Enter();
  driver.Step();
  EXPECT_EQ(game->CurrentUI, UIMember::UI_Main);
  EXPECT_EQ(driver.LabelText(Entry("Forging/Title/text")), "Forge");
  EXPECT_EQ(driver.LabelText("UI Root/UI_Main/TitleBar/Title"), "Mira 's shop");

  ASSERT_TRUE(driver.Tap(Entry("Forging")));
  EXPECT_TRUE(Shown("UI Root/UI_Main/ForgingPanel"));
  EXPECT_FALSE(Shown("UI Root/UI_Main/TitleBar"));
  ASSERT_TRUE(ItemManager::Inst->IsItemOpen());
  TapCell(wood);
  TapCell(iron);
  // The two tapped materials alone select the recipe; the forge button then uses up the wood and
  // adds the sword.
  EXPECT_EQ(ForgingPanel::Inst->MergeItemID, 1);
  ASSERT_TRUE(driver.Tap("UI Root/UI_Main/ForgingPanel/FPanel/FBt"));
  EXPECT_EQ(Stored(kSword), 1);
  EXPECT_EQ(Stored(kWood), 0);

  // The title bar is hidden while the forge is open, and CloseForging has to bring it back.
  hub->CloseForging();
  EXPECT_FALSE(Shown("UI Root/UI_Main/ForgingPanel"));
  EXPECT_TRUE(Shown("UI Root/UI_Main/TitleBar"));
}

// The limits are exclusive: a record of 30 or 70 is still locked, 31 or 71 opens. Each gate is
// tested twice, by the entry being hidden and by the handler, which is called directly and must
// refuse with a message even though the entry can't be seen.
TEST_F(Hub, SideTabsOpenOnlyPastTheirTowerLevels) {
  const struct {
    int32_t stage;
    const char* entry;
    UI_Main::PlatformDefine tab;
    const char* locked;  // the message when still locked, "" when it opens
  } cases[] = {
      {30, "GoIntellegent", UI_Main::PlatformDefine::Intelligence,
       "Intelligence after tower level 30."},
      {31, "GoIntellegent", UI_Main::PlatformDefine::Intelligence, ""},
      {70, "GoEnhance", UI_Main::PlatformDefine::Enhance, "Enhance after tower level 70."},
      {71, "GoEnhance", UI_Main::PlatformDefine::Enhance, ""},
  };
  for (const auto& c : cases) {
    game->saveData.Record_StageLevel = c.stage;
    // Enter judges the gates again and returns to the main platform. The third row depends on
    // that, since the second leaves the Intelligence tab open.
    hub->Enter();
    bool opens = std::string(c.locked).empty();
    EXPECT_EQ(Shown(Entry(c.entry)), opens) << c.entry << " at " << c.stage;
    if (c.tab == UI_Main::PlatformDefine::Enhance) {
      hub->GoEnhance();
    } else {
      hub->GoIntellengent();
    }
    EXPECT_EQ(TakeMessage(), c.locked) << c.entry << " at " << c.stage;
    EXPECT_EQ(hub->curPlat, opens ? c.tab : UI_Main::PlatformDefine::Main);
    EXPECT_EQ(Shown("UI Root/UI_Main/PlatFormGroup/MainPlatform/Main"), !opens);
  }
}

// The night runs over midnight, so an hour counts when it is at least 17 or below 6; no hour could
// meet both at once. The rows take the last minute before each change and the first one after it.
TEST_F(Hub, NightTintsTheEntriesAndTheBackgroundFromSeventeenUntilSix) {
  const engine::Color white{1, 1, 1, 1};
  const struct {
    int hour, minute;
    bool night;
  } cases[] = {{16, 59, false}, {17, 0, true}, {5, 59, true}, {6, 0, false}};
  for (const auto& c : cases) {
    SetClock(c.hour, c.minute);
    // The tint is chosen on entering, so the clock is set first. The 6:00 row follows a night row
    // and shows that white is put back, not just left alone.
    hub->Enter();
    engine::Color expected = c.night ? hub->Night : white;
    EXPECT_EQ(ColorOf(driver, "UI Root/UI_Main/Background"), expected) << c.hour << ":" << c.minute;
    EXPECT_EQ(ColorOf(driver, Entry("Forging/Sprite")), expected) << c.hour << ":" << c.minute;
    EXPECT_EQ(ColorOf(driver, Entry("Mail/Sprite")), expected) << c.hour << ":" << c.minute;
  }
  // The rows above compare with hub->Night itself and would accept any value there, so the colour
  // is fixed here.
  EXPECT_EQ(hub->Night, (engine::Color{0.59607846f, 0.7686275f, 1.0f, 1.0f}));
}

// The expected visits come from replaying the same seed: a draw of 0 to 49 out of 1000 shows the
// chicken, about 20 times in 400. Each Enter must take exactly one draw from the source. One extra
// draw anywhere in Enter would shift all later visits and break the match.
TEST_F(Hub, TheChickenShowsOnFiftyOfEveryThousandDrawsOfTheSeededSource) {
  const uint64_t seed = 99;
  engine::Random::Seed(seed);
  std::vector<bool> expected;
  for (int i = 0; i < 400; ++i) expected.push_back(engine::Random::Range(0, 1000) < 50);
  // Without a hit in the sequence, a chicken that never shows would pass.
  ASSERT_GT(std::count(expected.begin(), expected.end(), true), 0);

  engine::Random::Seed(seed);
  for (int i = 0; i < 400; ++i) {
    hub->Enter();
    ASSERT_EQ(Shown(Entry("Chicken")), expected[i]) << "visit " << i;
    EXPECT_FALSE(Shown(Entry("Takeit"))) << "before mission 122";
  }
}

// On a click the egg comes only with the taxing dialogue; the other dialogues leave money and eggs
// as they were. AfterTax, called directly below, adds an egg even when the tax comes to nothing.
TEST_F(Hub, TheChickenTaxesFivePercentInHalfItsDialoguesAndAlwaysLeavesAnEgg) {
  // Draw r of each seed ahead of the tap: 5 to 9 is the taxing dialogue.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    engine::Random::Seed(seed);
    bool taxes = engine::Random::Range(0, 10) >= 5;
    game->saveData.Money = 1000;
    int eggs = Stored(kChickenEgg);
    // Looking at the draw used it up, so the source is seeded again and the click gets the same
    // number.
    engine::Random::Seed(seed);
    hub->ClickChicken();
    EXPECT_FALSE(Shown(Entry("Chicken")));
    EXPECT_EQ(game->saveData.Money, taxes ? 950 : 1000) << "seed " << seed;
    EXPECT_EQ(Stored(kChickenEgg), eggs + (taxes ? 1 : 0)) << "seed " << seed;
    EXPECT_EQ(TakeMessage(), taxes ? "[FFFF00]Money -5%[-]" : "");
  }
  // The tax is five percent in whole coins, rounded down: 1000 loses 50, while 19 would lose 0.95
  // and so loses nothing.
  const struct {
    int64_t before, after;
  } taxes[] = {{1000, 950}, {0, 0}, {19, 19}};
  for (const auto& t : taxes) {
    game->saveData.Money = t.before;
    int eggs = Stored(kChickenEgg);
    hub->AfterTax();
    EXPECT_EQ(game->saveData.Money, t.after) << t.before;
    EXPECT_EQ(Stored(kChickenEgg), eggs + 1);
    // AfterTax also writes the save, so the new sum must be in the stored text.
    EXPECT_NE(SavedJson().find("\"Money\":" + std::to_string(t.after)), std::string::npos);
  }
}

TEST_F(Hub, TheTakeitVisitorComesOnlyAfterMission122AndAtMostFiveTimesADay) {
  const struct {
    bool missionDone;
    int32_t giftsToday;
    bool canShow;
  } cases[] = {{false, 0, false}, {true, 4, true}, {true, 5, false}};
  for (const auto& c : cases) {
    // The flags are cleared so that a mission finished in one row doesn't count in the next.
    game->MissionFlag.Clear();
    if (c.missionDone) game->GetMissionSave(122).CompeleteTimes = 1;
    game->saveData.TakeitCount = c.giftsToday;
    engine::Random::Seed(3);
    int shown = 0;
    // The visit is random, so one Enter proves nothing. Over 400 visits a permitted visitor must
    // appear at least once, but in fewer than 60 of them; a barred one must not appear at all.
    for (int i = 0; i < 400; ++i) {
      hub->Enter();
      shown += Shown(Entry("Takeit"));
    }
    EXPECT_EQ(shown > 0, c.canShow) << c.missionDone << " " << c.giftsToday;
    EXPECT_LT(shown, 60);
  }
  // The click raises the day's count from 4 to 5, the value at which the visitor stops coming.
  game->saveData.TakeitCount = 4;
  hub->ClickTakeit();
  EXPECT_EQ(game->saveData.TakeitCount, 5);
  EXPECT_FALSE(Shown(Entry("Takeit")));
}

// The rows run in order on one hub, and each starts from the answer before it. The third sets the
// marker again so that the unreadable reply has a true value to keep; after a false one, keeping
// and clearing would look the same. A reply of -1, an empty list and a missing mail field are all
// readable and mean no mail.
TEST_F(Hub, TheMailMarkerFollowsTheLastMailReplyThatCouldBeRead) {
  const struct {
    const char* reply;
    bool hasMail;
  } cases[] = {
      {R"({"mail":[{"id":1}]})", true},
      {"-1", false},
      {R"({"mail":[{"id":1}]})", true},
      {"not json at all", true},  // unreadable: the last answer stands
      {R"({"mail":[]})", false},
      {R"({"other":1})", false},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    hub->CheckHasMail(c.reply);
    EXPECT_EQ(hub->HasNewMail, c.hasMail) << c.reply;
    EXPECT_EQ(log.Count(engine::LogKind::Error) > 0, std::string(c.reply) == "not json at all") << c.reply;
    // CheckHasMail sets the flag, and entering the hub again puts the matching icon up.
    hub->Enter();
    engine::Node* mail = driver.FindNode(Entry("Mail/Sprite"));
    EXPECT_EQ(mail->GetComponent<engine::Sprite>()->SpriteName(), c.hasMail ? "mail_open" : "mail_close");
  }
}

TEST_F(Hub, ThePlatformButtonListsTheFourPlatformUpgradesInOrder) {
  hub->Enter();
  ASSERT_TRUE(driver.Tap("UI Root/UI_Main/PlatFormGroup/MainPlatform/Panel/Ability"));
  ASSERT_TRUE(Shown("UI Root/UI_Common/AbilityPanel"));
  std::vector<uint16_t> ids;
  for (AbilityItem* row : CommonAbility::Inst->_items) {
    // The panel's list can hold rows that are switched off, so only the active ones count.
    if (row->GetNode()->ActiveSelf()) ids.push_back(row->edata.ID);
  }
  EXPECT_EQ(ids, (std::vector<uint16_t>{10006, 10007, 10008, 10010}));
  EXPECT_EQ(Sounds().back(), "s_004");
}

// Each level is divided by its cap (96, 5, 20 and 24) and the four shares are averaged: 48 / 96 =
// 0.5 for the bag alone gives 0.5 / 4 = 0.125. The division must be done in floating point, or
// that share would be 0. Levels at twice their caps give 2.0, so the result isn't limited to 1.
TEST_F(Hub, ThePlatformTermIsTheFourLevelsAgainstTheirCapsAveraged) {
  const struct {
    int32_t bag, slots, batch, offline;
    float term;
  } cases[] = {{96, 5, 20, 24, 1.0f}, {0, 0, 0, 0, 0.0f}, {48, 0, 0, 0, 0.125f}, {192, 10, 40, 48, 2.0f}};
  for (const auto& c : cases) {
    game->GetEffValue(10006).Value = c.bag;
    game->GetEffValue(10007).Value = c.slots;
    game->GetEffValue(10008).Value = c.batch;
    game->GetEffValue(10010).Value = c.offline;
    EXPECT_FLOAT_EQ(UI_Main::GetPlatSuccedRate(), c.term);
  }
}

}  // namespace
}  // namespace main_test
