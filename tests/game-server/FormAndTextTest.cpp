// The strict readers under every script: forms, counts, UTF-16 lengths, grouping, the failure window, log text.
#include <gtest/gtest.h>

#include <chrono>

#include "tools/game-server/FormParser.h"
#include "tools/game-server/RateLimiter.h"
#include "tools/game-server/ServerLog.h"
#include "tools/game-server/TextRules.h"

namespace gameserver {
namespace {

TEST(GameServerForms, DecodesPlainFormsAndRefusesAmbiguousOnes) {
  using Fields = FormParser::Fields;
  // No fields at all (nullopt) means the whole body was refused, which differs from the empty set
  // that an empty body gives.
  struct Case {
    std::string body;
    std::optional<Fields> fields;
  };
  // Escapes must be decoded after the split at & and =: "%2B%26%3D" is one value, "+&=", not three
  // separators. An empty piece between two & is skipped, but a missing =, an empty name, a
  // repeated name or a broken escape refuses the entire body.
  const std::vector<Case> cases = {
      {"a=1&b=x%20y+z", Fields{{"a", "1"}, {"b", "x y z"}}},
      {"name=%E5%AE%89&empty=", Fields{{"name", "\xE5\xAE\x89"}, {"empty", ""}}},
      {"a=%2B%26%3D", Fields{{"a", "+&="}}},
      {"", Fields{}},
      {"a=1&&b=2", Fields{{"a", "1"}, {"b", "2"}}},
      {"a=%zz", std::nullopt},
      {"a=%4", std::nullopt},
      {"a", std::nullopt},
      {"=1", std::nullopt},
      {"a=1&a=2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FormParser::Parse(c.body), c.fields) << c.body;
}

TEST(GameServerForms, CountsTakeOnlyPlainDigitsWithinRange) {
  // The largest count is 2147483647, the top of a signed 32-bit integer; one more is refused.
  // "00000000001" is refused although its value would fit, so a range check alone is not enough.
  const std::vector<std::pair<std::string, std::optional<int64_t>>> cases = {
      {"0", 0},         {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"-1", std::nullopt},
      {" 1", std::nullopt}, {"1e3", std::nullopt},  {"", std::nullopt},           {"00000000001", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextRules::ParseCount(text), value) << text;
}

TEST(GameServerForms, Utf16LengthCountsWhatTheGameCountsAndRefusesBrokenUtf8) {
  // Bytes, characters and units all differ here: "caf\xC3\xA9" is five bytes but four units, and
  // the last valid case is one character of four bytes that counts as two.
  const std::vector<std::pair<std::string, std::optional<size_t>>> cases = {
      {"abc", 3},
      {"caf\xC3\xA9", 4},
      {"\xE5\xAE\x89", 1},
      {"\xF0\x9F\x94\xA8", 2},  // outside the basic plane: a surrogate pair
      {"\xC3", std::nullopt},
      {"\xC0\xAF", std::nullopt},          // overlong "/"
      {"\xED\xA0\x80", std::nullopt},      // a lone surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // past U+10FFFF
      {"\xE5\xAE", std::nullopt},
  };
  for (const auto& [text, units] : cases) EXPECT_EQ(TextRules::Utf16Length(text), units);
}

TEST(GameServerForms, GroupsThousandsOfEveryWidth) {
  EXPECT_EQ(TextRules::GroupThousands(0), "0");
  EXPECT_EQ(TextRules::GroupThousands(999), "999");
  EXPECT_EQ(TextRules::GroupThousands(1234567), "1,234,567");
  EXPECT_EQ(TextRules::GroupThousands(-1000), "-1,000");
  // The smallest 64-bit value has no positive counterpart, so grouping cannot simply negate the
  // number first; that would overflow.
  EXPECT_EQ(TextRules::GroupThousands(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST(GameServerForms, FailureWindowSlidesPerKey) {
  // Three failures within 100 time units block a key. With failures at 0, 10 and 20, all three
  // count at 50; at exactly 100 the first no longer does, leaving two. The new one at 100 makes
  // three again, and forgiving the one at 20 leaves 10 and 100.
  RateLimiter limiter(3, 100);
  for (int64_t at : {0, 10, 20}) limiter.Fail("a", at);
  EXPECT_TRUE(limiter.Blocked("a", 50));
  EXPECT_FALSE(limiter.Blocked("b", 50));
  EXPECT_FALSE(limiter.Blocked("a", 100));  // the first failure has aged out
  limiter.Fail("a", 100);
  EXPECT_TRUE(limiter.Blocked("a", 101));
  // An attempt counted before its outcome was known is taken back.
  limiter.Forgive("a", 20);
  EXPECT_FALSE(limiter.Blocked("a", 101));
}

// Each failure costs the same however many keys are held: one-off keys from many senders do not slow the server.
TEST(GameServerForms, FailuresOfManyKeysCostTheSameEach) {
  // The window is far longer than the 50,000 steps, so no failure ages out and every key is still
  // held at the end. Scanning all held keys on each call would add up to over a billion steps and
  // miss the time bound.
  RateLimiter limiter(3, 1'000'000);
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < 50'000; ++n) {
    const std::string key = "addr:10.0." + std::to_string(n);
    ASSERT_FALSE(limiter.Blocked(key, n));
    limiter.Fail(key, n);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(limiter.Blocked("addr:10.0.7", 60'000));
}

TEST(GameServerForms, LogTextKeepsToOneLineAndReadsBackUnambiguously) {
  // Doubling the backslash is what keeps the text unambiguous: a typed \x0a comes out with two
  // backslashes, a real newline with one. U+0085 is a control character and is escaped, while
  // U+00A0 next to it passes unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GET /quillmarch/caf\xC3\xA9 \xF0\x9F\x94\xA8 200", "GET /quillmarch/caf\xC3\xA9 \xF0\x9F\x94\xA8 200"},
      {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"back\\x0a", "back\\\\x0a"},
      {"next\xC2\x85line \xC2\xA0", "next\\u0085line \xC2\xA0"},
  };
  // Each case is compared whole, so printable UTF-8 has to come through untouched as well.
  for (const auto& [text, logged] : cases) EXPECT_EQ(ServerLog::Escape(text), logged) << text;
}

}  // namespace
}  // namespace gameserver
