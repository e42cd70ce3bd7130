// Thousands grouping of whole numbers.
#include "engine/NumberText.h"

namespace engine {

std::string GroupThousands(int64_t value) {
  // Through the unsigned magnitude, so that the smallest value has one too.
  const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string text = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace engine
