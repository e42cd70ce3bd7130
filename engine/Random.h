// The game's one random source: seedable, and the same sequence on every platform.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Vector.h"

namespace engine {

class Random {
 public:
  // Restarts the sequence from this seed.
  static void Seed(uint64_t seed);
  // Seeds a run with the given seed, or with one drawn from the system's entropy when none is given, and logs
  // the seed (info) so that the run can be repeated; returns the seed.
  static uint64_t SeedForRun(std::optional<uint64_t> seed);
  // A uniform integer from min to max - 1; min when max is not above min.
  static int Range(int min, int max);
  // A uniform float from min to max, both ends included.
  static float Range(float min, float max);
  // A uniform float from 0 to 1, both ends included.
  static float Value();
  // A uniform point inside the sphere of radius 1 (or on its surface).
  static Vec3 InsideUnitSphere();
};

}  // namespace engine
