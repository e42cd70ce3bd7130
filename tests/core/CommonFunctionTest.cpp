// Shared helpers: the weighted draws with a seeded random source, list growth, text checks and conversions.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/ColorStr.h"
#include "core/CommonFunction.h"
#include "engine/Component.h"
#include "engine/Grid.h"
#include "engine/Node.h"
#include "engine/Random.h"

namespace {

// Tests the shared helpers, above all the weighted draws, whose results are checked as
// frequencies. Pool builds rows with ids from 1 and the given weights in ParmC; Shares repeats a
// draw many times and returns the fraction that each row won, which the tests compare with
// fractions worked out by hand. The remaining tests call list growth, text checks, number
// conversion and colours directly.
std::vector<EffectData> Pool(std::initializer_list<uint32_t> weights) {
  std::vector<EffectData> rows;
  uint16_t id = 1;
  for (uint32_t weight : weights) {
    EffectData row;
    row.ID = id++;
    row.ParmC = weight;
    rows.push_back(row);
  }
  return rows;
}

// Share of draws that picked each row, over many draws from a fixed seed.
template <class Draw>
std::vector<double> Shares(size_t rows, Draw draw) {
  // Seeding at each call gives the same sequence whatever ran before, so the shares do not change
  // from run to run.
  engine::Random::Seed(12345);
  // With this many draws a share near one half has a standard deviation of about 0.002, well
  // inside the tolerance of 0.01 used below.
  constexpr int kDraws = 60000;
  std::vector<double> counts(rows, 0.0);
  for (int i = 0; i < kDraws; ++i) {
    int index = draw();
    EXPECT_GE(index, 0);
    EXPECT_LT(index, static_cast<int>(rows));
    // EXPECT does not stop the function, so the range is tested again before the index is used for
    // writing.
    if (index >= 0 && index < static_cast<int>(rows)) counts[index] += 1.0;
  }
  for (double& c : counts) c /= kDraws;
  return counts;
}

TEST(CommonFunction, EffectDrawGivesTheFirstRowOneExtraChance) {
  struct Case {
    std::vector<EffectData> pool;
    std::vector<double> shares;
  };
  // The draw has one outcome more than the sum of the weights, and the first row gets it: {4, 0,
  // 5} has 10 outcomes, 5 of them for row 0. With all weights 0 only that extra outcome is left,
  // so row 0 wins each time.
  const Case cases[] = {
      {Pool({0, 5}), {1.0 / 6, 5.0 / 6}},
      {Pool({2, 3}), {3.0 / 6, 3.0 / 6}},
      {Pool({4, 0, 5}), {5.0 / 10, 0.0, 5.0 / 10}},
      {Pool({0, 0}), {1.0, 0.0}},
  };
  for (const Case& c : cases) {
    std::vector<double> shares = Shares(c.pool.size(), [&] { return CommonFunction::RandEffectIndex(c.pool); });
    for (size_t k = 0; k < shares.size(); ++k) EXPECT_NEAR(shares[k], c.shares[k], 0.01) << k;
  }
  EXPECT_EQ(CommonFunction::RandEffectIndex({}), -1);
  EXPECT_EQ(CommonFunction::RandEffectIndex(Pool({0})), 0);
  // In 32 bits this sum would wrap to 6. Done right, row 0 holds all but 7 of more than four
  // billion outcomes, so a single draw is enough.
  EXPECT_EQ(CommonFunction::RandEffectIndex(Pool({std::numeric_limits<uint32_t>::max(), 7})), 0)
      << "a total beyond 32 bits still draws";
}

TEST(CommonFunction, ForgingDrawNeverReachesTheTotal) {
  struct Case {
    std::vector<EffectData> pool;
    std::vector<double> shares;
  };
  // Here the number of outcomes equals the sum, yet the first row still gains one, at the cost of
  // the last: {2, 3} gives 3 and 2 out of 5 instead of 2 and 3.
  const Case cases[] = {
      {Pool({0, 5}), {1.0 / 5, 4.0 / 5}},
      {Pool({2, 3}), {3.0 / 5, 2.0 / 5}},
      {Pool({0, 0}), {1.0, 0.0}},
  };
  const std::array<int, 3> noMaterials{0, 0, 0};
  for (const Case& c : cases) {
    std::vector<double> shares =
        Shares(c.pool.size(), [&] { return CommonFunction::RandEffectIndexByRF(c.pool, noMaterials); });
    for (size_t k = 0; k < shares.size(); ++k) EXPECT_NEAR(shares[k], c.shares[k], 0.01) << k;
  }
  EXPECT_EQ(CommonFunction::RandEffectIndexByRF({}, noMaterials), -1);
  std::vector<EffectData> pool = Pool({0, 0});
  // ParmC is 0 in both rows, so the weight of 3 comes from ParmD and the one material. Row 0 still
  // takes one outcome of the three, which leaves 2/3 for row 1.
  pool[1].ParmD = 3;
  std::vector<double> weighted = Shares(2, [&] { return CommonFunction::RandEffectIndexByRF(pool, {1, 0, 0}); });
  EXPECT_NEAR(weighted[1], 2.0 / 3, 0.01) << "material counts weight the rows";
}

// An empty component, just enough to give CommonInitSize a row type to fill the list with.
class Row : public engine::Component {
 public:
  ENGINE_COMPONENT(Row)
};

TEST(CommonFunction, ListRowsGrowFromTheTemplateRowAndNeverShrink) {
  auto gridNode = engine::Node::CreateDetached("Grid");
  engine::Grid* grid = gridNode->AddComponent<engine::Grid>();
  engine::Node* templateRow = engine::Node::Create("Row0", gridNode.get());
  // The list must start with the template row, from which the further rows are made.
  std::vector<Row*> rows = {templateRow->AddComponent<Row>()};
  CommonFunction::CommonInitSize(5, rows, grid);
  EXPECT_EQ(rows.size(), 5u);
  EXPECT_EQ(gridNode->ChildCount(), 5);
  EXPECT_EQ(rows[4]->GetNode()->Parent(), gridNode.get());
  // Asking for fewer rows removes nothing, so a caller cannot take the size of the list as the
  // number it last asked for.
  CommonFunction::CommonInitSize(3, rows, grid);
  EXPECT_EQ(rows.size(), 5u);
  EXPECT_EQ(gridNode->ChildCount(), 5);
}

TEST(CommonFunction, LettersAndDigitsOnly) {
  struct Case {
    const char* text;
    bool natural;
  };
  // The empty text is refused, and so is a trailing newline, which a pattern ending in $ lets
  // through in some regex dialects. The bytes of a non-ASCII letter do not count as letters.
  for (const Case& c : {Case{"abc123", true}, Case{"Z9", true}, Case{"", false}, Case{"ab c", false},
                        Case{"abc\n", false}, Case{"caf\xC3\xA9", false}, Case{"a_b", false}}) {
    EXPECT_EQ(CommonFunction::IsNatural_Number(c.text), c.natural) << c.text;
  }
}

TEST(CommonFunction, FloatToIntegerTruncatesAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int64_t wide;
    int32_t narrow;
  };
  // A plain C++ cast is undefined for values out of range and for NaN, so the helpers must settle
  // these: the nearest limit, or 0 for NaN. -2.99 gives -2, as rounding goes towards zero.
  const Case cases[] = {
      {2.99, 2, 2},
      {-2.99, -2, -2},
      {1e30, std::numeric_limits<int64_t>::max(), std::numeric_limits<int32_t>::max()},
      {-inf, std::numeric_limits<int64_t>::min(), std::numeric_limits<int32_t>::min()},
      {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommonFunction::FloatToInt64(c.value), c.wide) << c.value;
    EXPECT_EQ(CommonFunction::FloatToInt32(c.value), c.narrow) << c.value;
  }
}

TEST(CommonFunction, OutlineColourByItemLevel) {
  EXPECT_EQ(ColorStr::GetItemOutlineColor(2), (engine::Color{144.0f / 255.0f, 200.0f / 255.0f, 1.0f, 1.0f}));
  EXPECT_EQ(ColorStr::GetItemOutlineColor(9), ColorStr::GetItemOutlineColor(0)) << "a level beyond the table";
}

}  // namespace
