// The save record's defaults, money saturation, uids, display texts and the repair of a record read from outside.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/PlayerSaveData.h"
#include "engine/Log.h"

namespace {

// Checks PlayerSaveData by itself, without a game or a store: its defaults, its arithmetic, its
// texts and its repair step. Tests set public fields directly, call one method and compare the
// fields or the text that result. Warnings are part of the contract, so an engine::LogCapture is
// set up before the call it watches. The two limits below drive the money tests to both ends of
// the 64-bit range.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(SaveRecord, NewRecordHasTheFirstStartDefaults) {
  PlayerSaveData save;
  EXPECT_EQ(save.Money, 0);
  EXPECT_EQ(save.UDIDCounter, 1u);
  EXPECT_EQ(save.BGM_Volume, 1.0f);
  EXPECT_EQ(save.Sound_Volume, 1.0f);
  EXPECT_EQ(save.AD_MoneyCount, 1);
  EXPECT_TRUE(save.UseItemAsk && save.UseHpEffect && save.UseQuickItem);
  EXPECT_EQ(save.StatusTag, "- - - -");
  EXPECT_EQ(save.Inheritcode, "- - - -");
  EXPECT_EQ(save.characterList, std::vector<uint8_t>{1});
  EXPECT_EQ(save.Daily_Rewards_flag, std::vector<bool>(30, false));
  EXPECT_EQ(save.RecentForItem, std::vector<uint16_t>(2, 0));
  EXPECT_EQ(save.QuickItems, std::vector<uint16_t>(4, 0));
  // No gear snapshot is a state of its own, separate from a snapshot filled with zeros.
  EXPECT_FALSE(save.playerEquip.has_value());
  const PlayerAbility& hero = save.playerAB;
  for (int level : {int{hero.Lv}, int{hero.Job}, int{hero.QuestLv}, int{hero.CharacterID}, int{hero.DmgLevel},
                    int{hero.CriLevel}, int{hero.SpeedLevel}}) {
    EXPECT_EQ(level, 1);
  }
  EXPECT_EQ(save.battleSave.ID, 1);
  EXPECT_EQ(save.battleSave.StageLevel, 1);
}

TEST(SaveRecord, AddMoneySaturatesAtEitherEndAndWarnsOnlyWhenItStops) {
  struct Case {
    int64_t money, value, expected;
    bool warns;
  };
  // Reaching a limit exactly is no overflow: kMax - 3 plus 3 stays silent, while plus 5 is cut to
  // kMax and warns. Operands of opposite sign cannot overflow, as kMin + kMax = -1 shows.
  const Case cases[] = {
      {kMax - 3, 5, kMax, true},
      {kMax - 3, 3, kMax, false},
      {kMax, kMax, kMax, true},
      {-5, kMax, kMax - 5, false},  // the naive "max - Money < value" test would overflow here
      {kMin, kMax, -1, false},
      {kMin + 2, -5, kMin, true},
      {100, -250, -150, false},
  };
  for (const Case& c : cases) {
    // A new capture per row keeps one row's warning from counting for the next.
    engine::LogCapture log;
    PlayerSaveData save;
    save.Money = c.money;
    save.AddMoney(c.value);
    EXPECT_EQ(save.Money, c.expected) << c.money << " + " << c.value;
    EXPECT_EQ(log.Contains(engine::LogKind::Warning, "over flow"), c.warns) << c.money << " + " << c.value;
  }
}

TEST(SaveRecord, NewUidsStartAtTwoAndCount) {
  PlayerSaveData save;
  EXPECT_EQ(save.GetNewUid(), 2u);
  EXPECT_EQ(save.GetNewUid(), 3u);
  // The counter holds the last uid given out, not the next one: it starts at 1 and is raised
  // before it is returned.
  EXPECT_EQ(save.UDIDCounter, 3u);
}

TEST(SaveRecord, MoneyTextGroupsThousands) {
  // kMin has no positive counterpart in 64 bits, so formatting by negating the amount first would
  // overflow on the last row.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"},
      {kMax, "9,223,372,036,854,775,807"}, {kMin, "-9,223,372,036,854,775,808"},
  };
  for (const auto& [money, text] : cases) {
    PlayerSaveData save;
    save.Money = money;
    EXPECT_EQ(save.GetMoneyStr(), text);
  }
}

TEST(SaveRecord, HeadWithoutAChosenMonsterIsTheCharacterPicture) {
  PlayerSaveData save;
  save.playerAB.CharacterID = 4;
  EXPECT_EQ(save.GetHeadStr(), "ch_4");
}

TEST(SaveRecord, RepairBringsArraysToTheirLengthsAndTheLanguageIntoRange) {
  PlayerSaveData save;
  save.Daily_Rewards_flag = {true, true};
  save.RecentForItem = {7, 8, 9};
  save.QuickItems.clear();
  save.LanguageSet = 5;
  // The four lists describe the same monsters by index. Their lengths are 3, 2, 3 and 2, so all
  // are cut to the shortest, 2, and no index runs past a list.
  save.battleSave.monsID = {1, 2, 3};
  save.battleSave.monsHp = {10, 20};
  save.battleSave.posX = {0.5f, 1.5f, 2.5f};
  save.battleSave.posY = {0.1f, 0.2f};
  engine::LogCapture log;
  save.Repair();
  std::vector<bool> flags(30, false);
  flags[0] = flags[1] = true;
  EXPECT_EQ(save.Daily_Rewards_flag, flags);
  EXPECT_EQ(save.RecentForItem, (std::vector<uint16_t>{7, 8}));
  EXPECT_EQ(save.QuickItems, std::vector<uint16_t>(4, 0));
  EXPECT_EQ(save.LanguageSet, 2);
  EXPECT_EQ(save.battleSave.monsID, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(save.battleSave.posX.size(), 2u);
  // One warning at least for each of the three resized lists, the language and the battle lists.
  EXPECT_GE(log.Count(engine::LogKind::Warning), 5);

  // Languages 0 to 4 are valid and keep their value; anything outside, such as -1 here or 5 above,
  // becomes 2.
  for (int language : {-1, 0, 4}) {
    PlayerSaveData other;
    other.LanguageSet = language;
    other.Repair();
    EXPECT_EQ(other.LanguageSet, language < 0 ? 2 : language);
  }
}

}  // namespace
