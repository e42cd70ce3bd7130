// The random source: the same draws for a seed everywhere, and range ends as the game relies on them.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"

namespace {

using engine::Random;

// Three runs of five draws: the first is pinned to a fixed list, the second repeats it after the
// same seed, and the third shows that a neighbouring seed leads elsewhere.
TEST(Random, ASeedGivesTheSameDrawsOnEveryPlatform) {
  // Reference draws computed by an independent implementation of the same generator and mapping.
  Random::Seed(12345);
  std::vector<int> draws;
  for (int i = 0; i < 5; ++i) draws.push_back(Random::Range(0, 1000));
  EXPECT_EQ(draws, (std::vector<int>{483, 998, 256, 395, 344}));

  // Seeding again must discard the state left by the first five draws; otherwise this loop would
  // go on with the sixth.
  Random::Seed(12345);
  for (int expected : draws) EXPECT_EQ(Random::Range(0, 1000), expected);
  Random::Seed(12346);
  std::vector<int> other;
  for (int i = 0; i < 5; ++i) other.push_back(Random::Range(0, 1000));
  EXPECT_NE(other, draws);
}

TEST(Random, IntegerRangeExcludesTheUpperEnd) {
  struct Case {
    int min, max, lowest, highest;
  };
  // An empty range (5, 5) and an inverted one (7, 3) both give their first argument. The last case
  // puts a span of one at the very top of int.
  const Case cases[] = {
      {0, 1, 0, 0}, {-3, 3, -3, 2}, {5, 5, 5, 5}, {7, 3, 7, 7}, {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
  };
  Random::Seed(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    std::set<int> seen;
    // The widest case has six possible values, so 500 draws give each about 83 hits. With the
    // fixed seed the outcome is the same on each run.
    for (int i = 0; i < 500; ++i) seen.insert(Random::Range(c.min, c.max));
    EXPECT_EQ(*seen.begin(), c.lowest);
    EXPECT_EQ(*seen.rbegin(), c.highest);
    // Shows there are no gaps: for -3..3 the count must be 2 - (-3) + 1 = 6.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.highest - c.lowest + 1));
  }
  // The widest range must not overflow while mapping.
  for (int i = 0; i < 100; ++i) EXPECT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, FloatRangesStayWithinBothEnds) {
  Random::Seed(2);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  float low = 10, high = -10;
  for (int i = 0; i < 2000; ++i) {
    const float v = Random::Range(-1.0f, 3.0f);
    // Unlike the integer range, an inverted float range is not collapsed to its first argument:
    // draws lie between the two ends.
    const float inverted = Random::Range(3.0f, 1.0f);
    const float value = Random::Value();
    ASSERT_TRUE(v >= -1.0f && v <= 3.0f) << v;
    ASSERT_TRUE(inverted >= 1.0f && inverted <= 3.0f) << inverted;
    ASSERT_TRUE(value >= 0.0f && value <= 1.0f) << value;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // The last 0.01 of a range 4 wide is 0.25% of it, so about 5 of the 2000 draws should land in
  // each margin.
  EXPECT_LT(low, -0.99f);
  EXPECT_GT(high, 2.99f);
}

TEST(Random, InsideUnitSphereFillsTheBallAndNeverLeavesIt) {
  Random::Seed(3);
  float minX = 1, maxX = -1;
  for (int i = 0; i < 2000; ++i) {
    const engine::Vec3 p = Random::InsideUnitSphere();
    ASSERT_LE(p.Length(), 1.0f);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  // For points spread evenly through the ball, the cap beyond 0.9 holds about 0.7% of the volume,
  // some 14 of the 2000 points.
  EXPECT_LT(minX, -0.9f);
  EXPECT_GT(maxX, 0.9f);
}

// Eight wide draws serve as a fingerprint of the generator's state. They also advance it, so two
// fingerprints compare only when each is taken straight after seeding.
std::vector<int> Draws() {
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(Random::Range(0, 1 << 30));
  return draws;
}

TEST(Random, ARunWithoutASeedLogsTheSeedItDrewAndThatSeedRepeatsTheRun) {
  engine::LogCapture log;
  const uint64_t drawn = Random::SeedForRun(std::nullopt);
  const std::vector<int> run = Draws();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].kind, engine::LogKind::Info);
  EXPECT_EQ(log.Lines()[0].text, "Random seed: " + std::to_string(drawn) + " (from the system's entropy)");

  // A given seed comes back unchanged and restarts the generator, so the next eight draws must
  // equal the first run.
  EXPECT_EQ(Random::SeedForRun(drawn), drawn);
  EXPECT_EQ(Draws(), run);
  EXPECT_TRUE(log.Contains(engine::LogKind::Info, "Random seed: " + std::to_string(drawn) + " (given)"));

  // Two starts without a seed draw apart (a 64-bit collision is not to be expected).
  EXPECT_NE(Random::SeedForRun(std::nullopt), drawn);
}

}  // namespace
