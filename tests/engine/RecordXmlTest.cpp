// Records read from XML by element name: arrays with any item element names, nested records, logged bad text.
#include "engine/Log.h"
#include "engine/Record.h"
#include "engine/RecordXml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::LogKind;

// Lv starts at 1, so a nested element that leaves it out shows whether the default is kept.
struct Ability {
  uint16_t Lv = 1;
  uint64_t Equip_Hand = 0;
  ENGINE_RECORD(Lv, Equip_Hand)
  bool operator==(const Ability&) const = default;
};

struct Stack {
  uint16_t ID = 0;
  int32_t Count = 0;
  ENGINE_RECORD(ID, Count)
  bool operator==(const Stack&) const = default;
};

// Several defaults are neither zero nor empty, so the tests can tell an element that was absent
// from one that was read as empty.
struct Save {
  int32_t UID = 0;
  std::string PlayerName;
  std::string StatusTag = "- - - -";
  float BGM_Volume = 1.0f;
  double Ratio = 0;
  int64_t Money = 0;
  bool UseItemAsk = true;
  uint8_t ItemSortRule = 0;
  // Three entries by default, while the test text gives two: the list must be replaced, not
  // overwritten from the front.
  std::vector<bool> Daily_Rewards_flag = std::vector<bool>(3, true);
  std::vector<uint8_t> characterList = {1};
  std::vector<std::string> Notes;
  Ability playerAB;
  std::vector<Stack> ItemPackAbility;
  std::optional<Stack> playerEquip;
  ENGINE_RECORD(UID, PlayerName, StatusTag, BGM_Volume, Ratio, Money, UseItemAsk, ItemSortRule, Daily_Rewards_flag,
                characterList, Notes, playerAB, ItemPackAbility, playerEquip)
  bool operator==(const Save&) const = default;
};

TEST(RecordXml, ReadsFieldsArraysAndNestedRecordsByElementName) {
  // The declaration says utf-16, but the string is handed over as UTF-8 bytes, as the expected
  // name shows; reading must go by the bytes. The root's namespace attribute must not disturb it
  // either.
  const char* xml = R"(<?xml version="1.0" encoding="utf-16"?>
<PlayerSaveData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <UID>+42</UID>
  <PlayerName>Ann &amp; "Bo" 中</PlayerName>
  <StatusTag />
  <BGM_Volume>1E-07</BGM_Volume>
  <Ratio> 0.1 </Ratio>
  <Money>-9223372036854775808</Money>
  <UseItemAsk>false</UseItemAsk>
  <Unknown><Deep>1</Deep></Unknown>
  <Daily_Rewards_flag>
    <boolean>false</boolean>
    <boolean>true</boolean>
  </Daily_Rewards_flag>
  <characterList><unsignedByte>1</unsignedByte><unsignedByte>4</unsignedByte></characterList>
  <Notes><string>a</string><string/><string><![CDATA[<b>]]></string></Notes>
  <playerAB><Equip_Hand>18446744073709551615</Equip_Hand><Job>3</Job></playerAB>
  <ItemPackAbility>
    <ItemAbility><ID>7</ID><Count>2</Count></ItemAbility>
    <!-- a comment between items -->
    <ItemAbility><Count>-1</Count></ItemAbility>
  </ItemPackAbility>
  <playerEquip><ID>9</ID></playerEquip>
</PlayerSaveData>)";
  // Starts from the defaults because elements absent from the text leave their fields alone:
  // ItemSortRule stays 0 and playerAB.Lv stays 1. The unknown elements Unknown and Job are passed
  // over without a log line.
  Save expected;
  expected.UID = 42;
  expected.PlayerName = "Ann & \"Bo\" \xE4\xB8\xAD";
  // An empty element is a value for a string and replaces the default "- - - -".
  expected.StatusTag = "";
  expected.BGM_Volume = 1e-7f;
  expected.Ratio = 0.1;
  expected.Money = INT64_MIN;
  expected.UseItemAsk = false;
  expected.Daily_Rewards_flag = {false, true};
  expected.characterList = {1, 4};
  // An empty element counts as an item, and CDATA is taken literally, markup characters included.
  expected.Notes = {"a", "", "<b>"};
  expected.playerAB.Equip_Hand = UINT64_MAX;
  // The second item has no ID and gets the default 0, not the 7 of the item before it. The comment
  // between the two is not taken for an item.
  expected.ItemPackAbility = {{7, 2}, {0, -1}};
  expected.playerEquip = Stack{9, 0};

  Save save;
  engine::LogCapture capture;
  std::string error;
  ASSERT_TRUE(engine::FromXml(xml, save, &error, "PlayerSaveData")) << error;
  EXPECT_EQ(save, expected);
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(RecordXml, TextThatIsNotOfTheFieldsTypeIsLoggedAndSkipped) {
  struct Case {
    const char* body;
    const char* field;  // named in the one warning
  };
  // Covers values out of range, fractions, trailing letters, a doubled sign and non-finite
  // numbers. Empty text is an error for a number, though it is fine for a string.
  const Case cases[] = {
      {"<ItemSortRule>256</ItemSortRule>", "'ItemSortRule'"},
      {"<ItemSortRule>-1</ItemSortRule>", "'ItemSortRule'"},
      {"<UID>1.5</UID>", "'UID'"},
      {"<UID>12abc</UID>", "'UID'"},
      {"<UID>+-3</UID>", "'UID'"},
      {"<UID></UID>", "'UID'"},
      {"<Money>9223372036854775808</Money>", "'Money'"},
      {"<UseItemAsk>yes</UseItemAsk>", "'UseItemAsk'"},
      {"<BGM_Volume>NaN</BGM_Volume>", "'BGM_Volume'"},
      {"<BGM_Volume>1e39</BGM_Volume>", "'BGM_Volume'"},
      {"<Ratio>INF</Ratio>", "'Ratio'"},
      {"<playerAB><Lv>x</Lv></playerAB>", "'playerAB.Lv'"},
      {"<characterList><a>1</a><b>300</b><c>2</c></characterList>", "'characterList[1]'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Save save;
    engine::LogCapture capture;
    ASSERT_TRUE(engine::FromXml(std::string("<Save>") + c.body + "</Save>", save));
    Save expected;
    // The one row that changes the record: 300 does not fit uint8_t and is dropped, and its
    // neighbours 1 and 2 replace the default list. Elsewhere the field keeps its default.
    if (std::string(c.body).starts_with("<characterList>")) expected.characterList = {1, 2};
    EXPECT_EQ(save, expected);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains(LogKind::Warning, c.field));
  }
}

TEST(RecordXml, MalformedXmlOrAnotherRootFailsAndLeavesTheRecordAsItWas) {
  // Some of these carry a UID of 5 ahead of the error, which must not replace the 9 set below. The
  // last one is well-formed and fails just because its root is not the "Save" asked for.
  const char* cases[] = {"", "not xml", "<Save><UID>5</UID>", "<Save><UID>5</Save>", "<Save UID=5/>",
                         "<Other><UID>5</UID></Other>"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Save save;
    save.UID = 9;
    std::string error;
    EXPECT_FALSE(engine::FromXml(text, save, &error, "Save"));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(save.UID, 9);
  }
  std::string error;
  Save save;
  EXPECT_FALSE(engine::FromXml("<Save><UID>5</UID></Sav>", save, &error));
  EXPECT_NE(error.find("at offset"), std::string::npos) << error;
  // Without a root name in the call, the name of the root element is not checked.
  EXPECT_TRUE(engine::FromXml("<Other><UID>5</UID></Other>", save));
  EXPECT_EQ(save.UID, 5);
}

}  // namespace
