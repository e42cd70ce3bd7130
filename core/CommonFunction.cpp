// Shared helpers: the weighted draws, tween restart, text checks and saturating conversions.
#include "core/CommonFunction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/WeightedPick.h"

namespace {

// Both effect draws cut the total one below the largest 32-bit value, so that a roll up to the total stays in range.
constexpr int32_t kEffectDrawLimit = std::numeric_limits<int32_t>::max() - 1;

}  // namespace

// Gathers stateless helpers for drawing effect rows, restarting tweens, checking names, sorting
// and masking arrays, and converting numbers. Both draws hand their weights to WeightedPick and
// differ in the weight function and in whether the roll may reach the total. The helpers that take
// a range log a bad one and cut it to fit instead of failing.
int CommonFunction::RandEffectIndex(const std::vector<EffectData>& lists) {
  return WeightedPick(lists, [](const EffectData& row) { return row.ParmC; },
                      WeightedRoll{.reachesTotal = true, .limit = kEffectDrawLimit, .whenNone = -1});
}

int CommonFunction::RandEffectIndexByRF(const std::vector<EffectData>& lists, const std::array<int, 3>& matTypes) {
  // The weight depends on the three material types, so it is worked out per row. With a total of
  // 40 this roll spans 0 to 39, while RandEffectIndex spans 0 to 40.
  return WeightedPick(lists, [&](const EffectData& row) { return row.GetForgingRate(matTypes); },
                      WeightedRoll{.reachesTotal = false, .limit = kEffectDrawLimit, .whenNone = -1});
}

void CommonFunction::CommonPlayTweener(engine::Tween* tween) {
  if (tween == nullptr) return;
  tween->ResetToBeginning();
  tween->PlayForward();
}

bool CommonFunction::IsNatural_Number(std::string_view str) {
  // all_of is true for an empty range, so the empty text needs its own answer.
  if (str.empty()) return false;
  return std::all_of(str.begin(), str.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

bool CommonFunction::TryGetIDFromName(std::string_view name, int& id) {
  size_t underscore = name.rfind('_');
  if (underscore == std::string_view::npos) return false;
  std::string_view digits = name.substr(underscore + 1);
  if (digits.empty()) return false;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value stays far inside 64 bits however long the text is.
    // "item_12_305" gives 3, 30, 305; id is written only on success.
    if (value > std::numeric_limits<int>::max()) return false;
  }
  id = static_cast<int>(value);
  return true;
}

engine::Color CommonFunction::Color256Bit(float r, float g, float b, float a) {
  return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// The tolerance is absolute: from 128 upward neighbouring floats lie more than 0.00001 apart, so
// there only identical values pass.
bool CommonFunction::ValueEqual(float val, float val2) { return std::fabs(val - val2) < 0.00001f; }

void CommonFunction::XORByteArray(std::span<uint8_t> buf, uint8_t code) {
  for (uint8_t& b : buf) b ^= code;
}

void CommonFunction::XORByteArray(std::span<uint8_t> buf, uint8_t code, int size) {
  if (size < 0 || static_cast<size_t>(size) > buf.size()) {
    engine::Log::Error("XOR size " + std::to_string(size) + " is outside a buffer of " + std::to_string(buf.size()));
    // first() below requires a count within the buffer: for 8 bytes, size 12 becomes 8 and -1
    // becomes 0.
    size = std::clamp<int>(size, 0, static_cast<int>(buf.size()));
  }
  XORByteArray(buf.first(static_cast<size_t>(size)), code);
}

void CommonFunction::QuickSort(std::span<uint16_t> a, int start, int end) {
  int last = static_cast<int>(a.size()) - 1;
  if (start < 0 || end > last) {
    engine::Log::Error("sort range " + std::to_string(start) + ".." + std::to_string(end) + " is outside the array");
    start = std::max(start, 0);
    end = std::min(end, last);
  }
  // Also covers an empty array, where last is -1 and end is cut to at most that.
  if (start >= end) return;
  std::sort(a.begin() + start, a.begin() + end + 1);
}

int64_t CommonFunction::FloatToInt64(double value) {
  if (std::isnan(value)) return 0;
  // As a double this literal rounds up to 2^63, the first value that no longer fits; casting it
  // would be undefined.
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

int32_t CommonFunction::FloatToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
