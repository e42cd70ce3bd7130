// The one weighted draw of the game: a roll against the total weight and the first row whose running sum reaches it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Random.h"

// How a draw rolls; each caller keeps the bounds it has always had, so these stay parameters.
struct WeightedRoll {
  // Whether the roll may reach the total itself (0..total) or stops below it (0..total - 1).
  bool reachesTotal = false;
  // The largest total the roll is drawn against; a larger one is cut to it so that the draw stays in range.
  int32_t limit = std::numeric_limits<int32_t>::max();
  // The index given when no running sum reaches the roll.
  int whenNone = 0;
};

// Draws one index of rows by weight(row): a roll by the given rule, then the first index whose running sum of
// weights reaches the roll; -1 for an empty list.
template <class Row, class Weight>
int WeightedPick(const std::vector<Row>& rows, Weight weight, const WeightedRoll& roll) {
  if (rows.empty()) return -1;
  int64_t total = 0;
  for (const Row& row : rows) total += static_cast<int64_t>(weight(row));
  const int top = static_cast<int>(std::min<int64_t>(total, roll.limit));
  const int64_t r = engine::Random::Range(0, roll.reachesTotal ? top + 1 : top);
  int64_t sum = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    sum += static_cast<int64_t>(weight(rows[i]));
    if (sum >= r) return static_cast<int>(i);
  }
  return roll.whenNone;
}
