// The small text helpers of the table mapper: integer and flag parsing, number text, value kind names.
#include "core/Util.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// Turns table text into integers and flags, and values into text for string fields and error
// messages. Both parsers trim blanks first, report failure by returning false and write out only
// on success, so a caller's value survives bad input. The remaining helpers give the text of a
// double and the kind name used in cast errors.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

bool Util::ParseInteger(const std::string& text, int64_t& out, bool& overflow) {
  overflow = false;
  std::string trimmed = Trim(text);
  size_t pos = 0;
  bool negative = false;
  if (pos < trimmed.size() && (trimmed[pos] == '+' || trimmed[pos] == '-')) {
    negative = trimmed[pos] == '-';
    ++pos;
  }
  // Empty text, blanks alone and a lone sign all end here, since no digit is left to read.
  if (pos == trimmed.size()) return false;
  // Digits are accumulated as a negative number so that the smallest 64-bit value parses too.
  int64_t value = 0;
  for (; pos < trimmed.size(); ++pos) {
    char c = trimmed[pos];
    if (c < '0' || c > '9') return false;
    int digit = c - '0';
    // Tests before multiplying, as signed overflow is undefined. With -922337203685477580 so far,
    // digit 8 gives exactly the minimum and passes; digit 9 moves the limit to -922337203685477579
    // and is refused.
    if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
      overflow = true;
      return false;
    }
    value = value * 10 - digit;
  }
  if (!negative) {
    // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is an
    // overflow.
    if (value == std::numeric_limits<int64_t>::min()) {
      overflow = true;
      return false;
    }
    value = -value;
  }
  out = value;
  return true;
}

bool Util::ParseFlag(const std::string& text, bool& out) {
  std::string lowered = Trim(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lowered == "true") {
    out = true;
    return true;
  }
  if (lowered == "false") {
    out = false;
    return true;
  }
  return false;
}

std::string Util::DoubleText(double value) {
  char buffer[64];
  // Writes the shortest text that reads back as the same double, so 0.1 gives "0.1" and 5.0 gives
  // "5". No terminator is written, hence the end pointer below.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Util::JsonKindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: return "Dictionary";
    case nlohmann::json::value_t::array: return "List";
    case nlohmann::json::value_t::string: return "String";
    case nlohmann::json::value_t::boolean: return "Boolean";
    case nlohmann::json::value_t::number_float: return "Double";
    case nlohmann::json::value_t::null: return "null";
    default: return "Int64";
  }
}
