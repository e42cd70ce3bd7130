// Whole numbers as players read them: the digits in groups of three with commas between.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The number with its digits grouped by thousands ("-1,234,567"); the smallest 64-bit value included.
std::string GroupThousands(int64_t value);

}  // namespace engine
