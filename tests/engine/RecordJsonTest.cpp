// Records written to JSON and read back: exact numbers, valid text, and tolerant, logged reading.
#include "engine/Log.h"
#include "engine/Record.h"
#include "engine/RecordJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::LogKind;

// Used as a list element, a nested record and an optional. The equality compares each member, so
// one check covers the whole item.
struct Item {
  uint16_t ID = 0;
  uint64_t Uid = 0;
  float Weight = 0;
  std::string Name = "";
  bool Locked = false;
  ENGINE_RECORD(ID, Uid, Weight, Name, Locked)
  bool operator==(const Item&) const = default;
};

// Has a field for each kind the reader and writer are tested with. Some defaults are deliberately
// not empty, so that a value that was kept can be told from one that was cleared.
struct Everything {
  bool Flag = false;
  int8_t I8 = 0;
  uint8_t U8 = 0;
  int16_t I16 = 0;
  uint16_t U16 = 0;
  int32_t I32 = 0;
  uint32_t U32 = 0;
  int64_t I64 = 0;
  uint64_t U64 = 0;
  float F = 0;
  double D = 0;
  std::string S;
  std::vector<bool> Flags = {true, false};
  std::vector<uint16_t> Ids;
  std::vector<std::string> Names;
  std::vector<std::vector<int32_t>> Grid;
  std::vector<Item> Items;
  Item Nested;
  // One optional starts filled and the other empty, so both directions show: null must clear the
  // first, and an object must fill the second.
  std::optional<Item> Maybe = Item{};
  std::optional<Item> Unset;
  // Left out of the ENGINE_RECORD list below, so it must not appear in the text, though the
  // equality still compares it.
  int32_t NotSaved = 0;
  ENGINE_RECORD(Flag, I8, U8, I16, U16, I32, U32, I64, U64, F, D, S, Flags, Ids, Names, Grid, Items, Nested, Maybe,
                Unset)
  bool operator==(const Everything&) const = default;
};

// Two fields keep the output short enough to compare as a whole string.
struct Reals {
  float F = 0;
  double D = 0;
  ENGINE_RECORD(F, D)
};

TEST(RecordJson, RoundTripKeepsEveryFieldKindExactly) {
  Everything in;
  in.Flag = true;
  in.I8 = std::numeric_limits<int8_t>::min();
  in.U8 = 255;
  in.I16 = -32768;
  in.U16 = 65535;
  in.I32 = std::numeric_limits<int32_t>::min();
  in.U32 = std::numeric_limits<uint32_t>::max();
  in.I64 = std::numeric_limits<int64_t>::min();
  // 2^53 + 1 = 9007199254740993 is the first whole number a double cannot hold; a detour through
  // double would give ...992.
  in.U64 = (uint64_t{1} << 53) + 1;
  in.F = 1e-7f;
  in.D = 0.1;
  // Characters that need escaping, a control character without a short escape, then UTF-8
  // characters of two, three and four bytes.
  in.S = "line\nquote\" back\\ tab\t \x01 \xC3\xA9 \xE4\xB8\xAD \xF0\x9D\x84\x9E";
  in.Flags = {false, true, true};
  in.Ids = {0, 65535};
  in.Names = {"", "b"};
  in.Grid = {{1, -2}, {}, {3}};
  in.Items = {{1, std::numeric_limits<uint64_t>::max(), 0.1f, "sword", true}, {2, 0, -2.5f, "", false}};
  // 2^63 is one past the largest int64_t, so handling Uid as a signed number would show.
  in.Nested = {7, uint64_t{1} << 63, std::numeric_limits<float>::max(), "x", true};
  // Maybe is filled in a default record, so null has to be read as "clear it" for the comparison
  // below to hold.
  in.Maybe.reset();
  in.Unset = Item{3, 4, std::numeric_limits<float>::denorm_min(), "y", false};

  engine::LogCapture capture;
  std::string text = engine::ToJson(in);
  Everything out;
  // Removes the default flags, so that the list in the result can come only from the text.
  out.Flags.clear();
  std::string error;
  ASSERT_TRUE(engine::FromJson(text, out, &error)) << error;
  EXPECT_EQ(out, in) << text;
  EXPECT_TRUE(capture.Lines().empty());

  // I64 held its minimum in the first trip, so its maximum needs a second one. It is read into a
  // record that is already filled.
  in.I64 = std::numeric_limits<int64_t>::max();
  ASSERT_TRUE(engine::FromJson(engine::ToJson(in), out));
  EXPECT_EQ(out.I64, std::numeric_limits<int64_t>::max());
}

TEST(RecordJson, WritesCompactKeysInDeclarationOrderAndOnlyListedFields) {
  Everything record;
  record.U64 = 18446744073709551615u;
  record.F = 0.1f;
  record.S = "a\x1f";
  record.Items = {{5, 9007199254740993u, 1.5f, "n", true}};
  record.NotSaved = 99;
  EXPECT_EQ(engine::ToJson(record),
            R"({"Flag":false,"I8":0,"U8":0,"I16":0,"U16":0,"I32":0,"U32":0,"I64":0,"U64":18446744073709551615,)"
            R"("F":0.1,"D":0,"S":"a\u001f","Flags":[true,false],"Ids":[],"Names":[],"Grid":[],)"
            R"("Items":[{"ID":5,"Uid":9007199254740993,"Weight":1.5,"Name":"n","Locked":true}],)"
            R"("Nested":{"ID":0,"Uid":0,"Weight":0,"Name":"","Locked":false},)"
            R"("Maybe":{"ID":0,"Uid":0,"Weight":0,"Name":"","Locked":false},"Unset":null})");
}

TEST(RecordJson, FloatsAreWrittenInTheShortestFormThatReadsBackEqual) {
  struct Case {
    float f;
    double d;
    const char* text;
  };
  // Each row pairs a float and a double because their shortest forms differ: a third takes 8
  // digits as a float and 16 as a double. The row with -0.0 keeps its fraction and its sign.
  const Case cases[] = {
      {0.1f, 0.1, R"({"F":0.1,"D":0.1})"},
      {1e-7f, 1e-7, R"({"F":1e-07,"D":1e-07})"},
      {1.0f / 3.0f, 1.0 / 3.0, R"({"F":0.33333334,"D":0.3333333333333333})"},
      {16777216.0f, 1e300, R"({"F":16777216,"D":1e+300})"},
      {-3.4028235e38f, 5e-324, R"({"F":-3.4028235e+38,"D":5e-324})"},
      {-0.0f, -0.0, R"({"F":-0.0,"D":-0.0})"},
      // The shortest text of this float, read as a double, lies halfway between two floats.
      {7.038531e-26f, 0, R"({"F":7.038530691851209e-26,"D":0})"},
  };
  for (const Case& c : cases) {
    std::string text = engine::ToJson(Reals{c.f, c.d});
    EXPECT_EQ(text, c.text);
    Reals back;
    ASSERT_TRUE(engine::FromJson(text, back));
    EXPECT_EQ(back.F, c.f) << text;
    EXPECT_EQ(back.D, c.d) << text;
    // -0.0 and 0.0 compare equal, so the checks above cannot see a lost sign.
    EXPECT_EQ(std::signbit(back.F), std::signbit(c.f)) << text;
    EXPECT_EQ(std::signbit(back.D), std::signbit(c.d)) << text;
  }
}

TEST(RecordJson, NonFiniteNumbersAreWrittenAsZeroWithAnErrorNamingTheField) {
  Everything record;
  record.F = std::numeric_limits<float>::quiet_NaN();
  // Two items, with the bad number in the second, so that the index in the logged path is tested
  // as well.
  record.Items = {Item{}, Item{}};
  record.Items[1].Weight = -std::numeric_limits<float>::infinity();
  record.D = std::numeric_limits<double>::infinity();
  engine::LogCapture capture;
  std::string text = engine::ToJson(record);
  EXPECT_NE(text.find(R"("F":0,)"), std::string::npos);
  EXPECT_NE(text.find(R"("D":0,)"), std::string::npos);
  // The closing "}]," ties the match to the last item of the list; the Nested record has the same
  // fields but no bracket after it.
  EXPECT_NE(text.find(R"("Weight":0,"Name":"","Locked":false}],)"), std::string::npos);
  EXPECT_EQ(capture.Count(LogKind::Error), 3);
  EXPECT_TRUE(capture.Contains(LogKind::Error, "'F' is NaN"));
  EXPECT_TRUE(capture.Contains(LogKind::Error, "'D' is infinite"));
  EXPECT_TRUE(capture.Contains(LogKind::Error, "'Items[1].Weight' is infinite"));
  // JSON has no spelling for NaN or infinity. Writing zero keeps the rest of the record readable.
  EXPECT_TRUE(engine::FromJson(text, record));
}

TEST(RecordJson, InvalidUtf8IsReplacedSoTheTextStaysValidJson) {
  // The literals below are split because a hex escape takes in each hex digit that follows it:
  // "\x80b" in one piece would be a single escape, not a byte and a letter.
  Everything record;
  // A stray continuation byte, a cut sequence, an overlong slash, a UTF-16 surrogate, a code point past
  // U+10FFFF and a valid four-byte character at the very end.
  record.S = std::string("a\x80") + "b\xE2\x82" + "c\xC0\xAF" + "d\xED\xA0\x80" + "e\xF4\x90\x80\x80" +
             "\xF0\x9F\x98\x80";
  engine::LogCapture capture;
  std::string text = engine::ToJson(record);
  EXPECT_TRUE(capture.Contains(LogKind::Warning, "'S'"));
  Everything back;
  ASSERT_TRUE(engine::FromJson(text, back));
  // The UTF-8 form of U+FFFD. It stands in once for each bad byte, not once for each bad sequence:
  // 1, 2, 2, 3 and 4 times for the five broken pieces, while the valid last character is kept.
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(back.S, "a" + r + "b" + r + r + "c" + r + r + "d" + r + r + r + "e" + r + r + r + r + "\xF0\x9F\x98\x80");
}

// Each row changes a default record into the expected one, and is then read by both entry points.
// A bad value costs its own field or element and a warning; the read as a whole still succeeds.
// Unknown keys pass without a warning, and so does "u8", since names match by case.
TEST(RecordJson, ReadingKeepsDefaultsForMissingUnknownAndWronglyTypedValues) {
  struct Case {
    const char* json;
    std::function<void(Everything&)> expect;  // turns a default record into the expected one
    std::vector<const char*> warnings;        // fields named in warnings; none means no log line at all
  };
  const uint64_t kMax64 = std::numeric_limits<uint64_t>::max();
  const Case cases[] = {
      {R"({})", [](Everything&) {}, {}},
      {R"({"Unknown":[1,{"x":2}],"U16":3,"u8":4})", [](Everything& e) { e.U16 = 3; }, {}},
      {R"({"U16":"3","I32":7})", [](Everything& e) { e.I32 = 7; }, {"'U16'"}},
      {R"({"U16":65536,"U8":-1,"I8":128})", [](Everything&) {}, {"'U16'", "'U8'", "'I8'"}},
      {R"({"U16":65535,"I8":-128,"U32":4294967295})",
       [](Everything& e) {
         // These values sit exactly on the limits of their types and pass silently; the row above
         // goes one step past such limits.
         e.U16 = 65535;
         e.I8 = -128;
         e.U32 = 4294967295u;
       },
       {}},
      {R"({"I64":-9223372036854775808,"U64":18446744073709551615})",
       [&](Everything& e) {
         // Both 64-bit limits must be read exactly. The next row adds one to each maximum, and
         // both fields then keep their defaults.
         e.I64 = std::numeric_limits<int64_t>::min();
         e.U64 = kMax64;
       },
       {}},
      {R"({"I64":9223372036854775808,"U64":18446744073709551616})", [](Everything&) {}, {"'I64'", "'U64'"}},
      {R"({"I32":1.5,"U8":2.0,"F":2,"D":-3})", [](Everything& e) {
         // A whole number is accepted for a real field, but 2.0 is refused for an integer field
         // even though it has no fractional value.
         e.F = 2;
         e.D = -3;
       }, {"'I32'", "'U8'"}},
      {R"({"F":1e39,"D":1e39})", [](Everything& e) { e.D = 1e39; }, {"'F'"}},
      {R"({"Flag":1,"S":null,"Ids":{}})", [](Everything&) {}, {"'Flag'", "'S'", "'Ids'"}},
      {R"({"Flags":[false],"Names":["a",1,"b"]})",
       [](Everything& e) {
         // A list that is read replaces the default instead of merging with it: Flags had two
         // entries and ends with one. The wrong element of Names is dropped and the next one moves
         // up.
         e.Flags = {false};
         e.Names = {"a", "b"};
       },
       {"'Names[1]'"}},
      {R"({"Ids":[1,"x",2,70000,3],"Grid":[[1],5,[2,"y"]]})",
       [](Everything& e) {
         // Warnings count positions in the text, not in the result: 70000 is reported as Ids[3]
         // though just two values were kept before it, and the row [2,"y"] is Grid[2] though it
         // ends up second.
         e.Ids = {1, 2, 3};
         e.Grid = {{1}, {2}};
       },
       {"'Ids[1]'", "'Ids[3]'", "'Grid[1]'", "'Grid[2][1]'"}},
      {R"({"Items":[{"ID":1},5,{"ID":2,"Name":3}],"Nested":{"Uid":4,"Locked":"yes"}})",
       [](Everything& e) {
         // An element that is not an object is dropped, but an object with one bad field stays in
         // the list, with that field at its default.
         e.Items = {Item{1}, Item{2}};
         e.Nested.Uid = 4;
       },
       {"'Items[1]'", "'Items[2].Name'", "'Nested.Locked'"}},
      {R"({"Maybe":null,"Unset":{"ID":6}})",
       [](Everything& e) {
         // For an optional, null is a proper value and means empty. For the plain record Nested,
         // in the next row, null is a wrong type and draws a warning.
         e.Maybe.reset();
         e.Unset = Item{6};
       },
       {}},
      {R"({"Maybe":3,"Unset":[],"Nested":null})", [](Everything&) {}, {"'Maybe'", "'Unset'", "'Nested'"}},
  };
  // Text is read straight into the record; a parsed value goes through FromJsonValue. Both must agree.
  for (bool fromValue : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(fromValue ? "FromJsonValue " : "FromJson ") + c.json);
      Everything expected;
      c.expect(expected);
      Everything record;
      engine::LogCapture capture;
      ASSERT_TRUE(fromValue ? engine::FromJsonValue(nlohmann::json::parse(c.json), record)
                            : engine::FromJson(c.json, record));
      EXPECT_EQ(record, expected);
      // Counting the lines catches extra messages of whatever kind, which the search for field
      // names below would miss.
      EXPECT_EQ(capture.Lines().size(), c.warnings.size());
      for (const char* field : c.warnings) EXPECT_TRUE(capture.Contains(LogKind::Warning, field)) << field;
    }
  }
}

TEST(RecordJson, TextThatIsNotAJsonObjectFailsAndLeavesTheRecordAsItWas) {
  // Three of these texts give U16 a good value before they go wrong, so a reader that stores
  // values as it goes must not let them reach the caller's record. Others are valid JSON, but not
  // an object.
  const char* cases[] = {"", "{", R"({"U16":1,})", R"({"U16":1} x)", R"({"U16":1)", "[1,2]", "42", "null", "\xFF"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Everything record;
    // Differs from the default 0 and from the 1 in the texts, so both a reset and a partial read
    // would show.
    record.U16 = 9;
    engine::LogCapture capture;
    std::string error;
    EXPECT_FALSE(engine::FromJson(text, record, &error));
    // The reason goes to the caller through the string; the log must stay empty.
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(record.U16, 9);
    EXPECT_TRUE(capture.Lines().empty());
  }
  Everything record;
  EXPECT_FALSE(engine::FromJsonValue(nlohmann::json::array(), record));
  EXPECT_TRUE(engine::FromJsonValue(nlohmann::json{{"U16", 5}}, record));
  EXPECT_EQ(record.U16, 5);
}

TEST(RecordJson, NestingDeeperThan64LevelsIsRefused) {
  // Builds an object that is exactly `depth` levels deep: depth 3 with the key Unknown gives
  // {"Unknown":[[]]}.
  auto nested = [](const char* key, int depth) {
    // The outer object is one level; the value of the key adds the rest.
    return "{\"" + std::string(key) + "\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  };
  Everything record;
  std::string error;
  // The limit is 64 inclusive. The key is unknown, so values that are merely skipped count towards
  // the depth too.
  EXPECT_TRUE(engine::FromJson(nested("Unknown", 64), record, &error)) << error;
  EXPECT_FALSE(engine::FromJson(nested("Unknown", 65), record, &error));
  EXPECT_NE(error.find("64"), std::string::npos) << error;
  record.Grid = {{1}};
  // At this depth a reader that calls itself for each level could exhaust the stack, so the
  // refusal has to come on the way down and not after parsing. The row set above must survive.
  EXPECT_FALSE(engine::FromJson(nested("Grid", 200000), record, &error));
  EXPECT_EQ(record.Grid, (std::vector<std::vector<int32_t>>{{1}}));
}

}  // namespace
