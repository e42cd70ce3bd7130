// xoshiro256** seeded through splitmix64, with integer and float mappings of our own so that
// no standard-library distribution (whose results differ between libraries) decides a draw.
#include "engine/Random.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr std::array<uint64_t, 4> SeededState(uint64_t seed) {
  std::array<uint64_t, 4> words{};
  for (uint64_t& word : words) word = SplitMix64(seed);
  return words;
}

// Constant-initialised, so a draw made before Seed (even during static start-up) is reproducible too.
std::array<uint64_t, 4> state = SeededState(0);

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t Next() {
  const uint64_t result = Rotl(state[1] * 5, 7) * 9;
  const uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 45);
  return result;
}

}  // namespace

void Random::Seed(uint64_t seed) { state = SeededState(seed); }

uint64_t Random::SeedForRun(std::optional<uint64_t> seed) {
  const bool given = seed.has_value();
  if (!given) {
    std::random_device entropy;
    seed = (uint64_t{entropy()} << 32) | entropy();
  }
  Seed(*seed);
  Log::Info("Random seed: " + std::to_string(*seed) + (given ? " (given)" : " (from the system's entropy)"));
  return *seed;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(int64_t{max} - min);
  // Draws below the threshold would favour the low remainders; skipping them keeps every value equally likely.
  const uint64_t threshold = (0 - span) % span;
  uint64_t r = Next();
  while (r < threshold) r = Next();
  return static_cast<int>(int64_t{min} + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
  const float value = min + (max - min) * Value();
  // Rounding in the sum could land a hair outside the ends.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

}  // namespace engine
